#include "record/watch_tables.h"

void AppendWatchTables(const std::vector<RecordedScores>& recorded,
                       std::vector<TopTenTable>& tables) {
  for (const RecordedScores& scores : recorded) {
    TopTenTable table;
    ClearTopTen(table);
    table.count = scores.count;
    for (int i = 0; i < scores.count; ++i) table.entries[i].score = scores.scores[i];
    tables.push_back(table);
  }
}
