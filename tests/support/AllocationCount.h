// How many times the program asked operator new for memory: a shape that timing cannot show
// (an allocation per record against one per block). The count comes from the replaced
// operators in AllocationCount.cpp, which a test program links once.
#pragma once

#include <cstddef>

namespace testing_support {

std::size_t Allocations();

}  // namespace testing_support
