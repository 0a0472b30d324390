// Counts every call of the global operator new in the test binary.
#pragma once

#include <cstddef>

std::size_t AllocationCount();
