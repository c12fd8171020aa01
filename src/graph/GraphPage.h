// The graph slice of the document: the page of graphs and the histogram settings.
#pragma once

#include <string>

class CGraphPage {
public:
    void Reset();

    int m_nGraphsPerPage = 0;
    std::string m_strGraphTitle;
};
