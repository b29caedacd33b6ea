#include "Categories.h"

// The texts are kept whole rather than built from the list text, so that
// what runs is exactly what is written here.
const std::array<TCategory, CategoryCount> Categories = {{
    {"-- Any --", "SELECT * FROM cat_name ORDER BY RANDOM () LIMIT 1"},
    {"Asian", "SELECT * FROM cat_name WHERE cat_color LIKE 'Asian' ORDER BY RANDOM () LIMIT 1"},
    {"Bengal", "SELECT * FROM cat_name WHERE cat_color LIKE 'Bengal' ORDER BY RANDOM () LIMIT 1"},
    {"Black", "SELECT * FROM cat_name WHERE cat_color LIKE 'Black' ORDER BY RANDOM () LIMIT 1"},
    {"Black White",
     "SELECT * FROM cat_name WHERE cat_color LIKE 'Black White' ORDER BY RANDOM () LIMIT 1"},
    {"Calico", "SELECT * FROM cat_name WHERE cat_color LIKE 'Calico' ORDER BY RANDOM () LIMIT 1"},
    {"Female", "SELECT * FROM cat_name WHERE cat_color LIKE 'Female' ORDER BY RANDOM () LIMIT 1"},
    {"Grey", "SELECT * FROM cat_name WHERE cat_color LIKE 'Grey' ORDER BY RANDOM () LIMIT 1"},
    {"Long Hair",
     "SELECT * FROM cat_name WHERE cat_color LIKE 'Long Hair' ORDER BY RANDOM () LIMIT 1"},
    {"Male", "SELECT * FROM cat_name WHERE cat_color LIKE 'Male' ORDER BY RANDOM () LIMIT 1"},
    {"Orange", "SELECT * FROM cat_name WHERE cat_color LIKE 'Orange' ORDER BY RANDOM () LIMIT 1"},
    {"Persian", "SELECT * FROM cat_name WHERE cat_color LIKE 'Persian' ORDER BY RANDOM () LIMIT 1"},
    {"Siamese", "SELECT * FROM cat_name WHERE cat_color LIKE 'Siamese' ORDER BY RANDOM () LIMIT 1"},
    {"Small", "SELECT * FROM cat_name WHERE cat_color LIKE 'Small' ORDER BY RANDOM () LIMIT 1"},
    {"Stray", "SELECT * FROM cat_name WHERE cat_color LIKE 'Stray' ORDER BY RANDOM () LIMIT 1"},
    {"Tabby", "SELECT * FROM cat_name WHERE cat_color LIKE 'Tabby' ORDER BY RANDOM () LIMIT 1"},
    {"White", "SELECT * FROM cat_name WHERE cat_color LIKE 'White' ORDER BY RANDOM () LIMIT 1"},
}};
