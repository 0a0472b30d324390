// The tables a watch of a record reads: each of the record's, by its scores,
// with no names (a record keeps none).
#pragma once

#include <vector>

#include "record/record.h"
#include "results/top_ten_table.h"

void AppendWatchTables(const std::vector<RecordedScores>& scores, std::vector<TopTenTable>& tables);
