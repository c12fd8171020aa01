// A decimal-comma locale for the tests that show numbers keep their decimal
// point whatever locale the GUI takes from the environment.
#pragma once

#include <clocale>
#include <string>

// Makes the first installed decimal-comma locale the process's LC_NUMERIC
// while it lives, and puts the previous one back after. Active() is false
// on a machine with none installed; the test then has nothing to show.
class CCommaNumericLocale {
public:
    CCommaNumericLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = previous ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_bActive = true;
                break;
            }
    }
    ~CCommaNumericLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    CCommaNumericLocale(const CCommaNumericLocale&) = delete;
    CCommaNumericLocale& operator=(const CCommaNumericLocale&) = delete;

    bool Active() const { return m_bActive; }

private:
    std::string m_previous;
    bool m_bActive = false;
};
