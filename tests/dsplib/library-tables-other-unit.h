#pragma once

#include <array>
#include <string>

namespace dsplibtest
{
struct TableAddresses
{
    std::array<std::string, 128> const* ccNames;
    std::string const* alphaDigits;
    double const* sine;
};

TableAddresses otherUnitTables();
} // namespace dsplibtest
