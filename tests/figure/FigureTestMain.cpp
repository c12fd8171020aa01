// The figure's tests run inside one offscreen application: its plots are
// widgets.
#include <gtest/gtest.h>

#include "figure/FigureExport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CFigureApplication application;
    return RUN_ALL_TESTS();
}
