#pragma once
#include <cstdint>

// How a lookup dialog shows its rows: a plain list, or a list with the search bar.
enum pgStyle : std::uint8_t { pgSingle = 0, pgWordSearch = 1 };
