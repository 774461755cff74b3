#include "core/text/c_locale_numbers.h"

#include <locale.h>

#include <clocale>
#include <cstdlib>

namespace terrafold {

double strtodInCLocale(const char* text, char** end)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, end, cLocale);
}

}  // namespace terrafold
