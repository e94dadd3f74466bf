#pragma once
// printf-like formats filled with whole numbers only ("%d年", "%@-%02ld-%02ld"). Each
// directive (%d, %i, %ld, %lld or %@, with an optional 0 flag and width) takes the next
// number; "%%" is a percent sign; anything else, and a directive without a number left, is
// copied as it stands. Safe for formats that come from outside the code.
#include <cstdint>
#include <string>
#include <vector>

std::string formatIntegers(const std::string& format, const std::vector<int64_t>& values);
