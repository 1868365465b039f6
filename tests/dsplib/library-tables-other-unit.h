/*
 * Addresses of one unit's library tables, for comparison across translation units.
 */
#pragma once

#include <array>
#include <string>

namespace dsplibtest
{
struct TableAddresses
{
    const std::array<std::string, 128> *ccNames;
    const std::string *alphaDigits;
    const double *sine;
};

TableAddresses otherUnitTables();
} // namespace dsplibtest
