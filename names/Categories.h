#pragma once

#include <array>
#include <string_view>

// One entry of the category list: the text the list shows and the complete
// query that draws a name of that category.
struct TCategory {
    std::string_view ListText;
    std::string_view Sql;
};

inline constexpr std::size_t CategoryCount = 17;

// In list order; index 0 draws from every category.
extern const std::array<TCategory, CategoryCount> Categories;
