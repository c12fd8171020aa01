/*
 * Checks the limits on a data set's rows, columns and values. CheckDataSetShape returns quietly
 * for a shape that fits; otherwise it shows one message naming the limit that was passed and
 * throws CUserAbort.
 */
#include "data/DataSet.h"

#include <gtest/gtest.h>

#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

struct ShapeCase {
    int64_t rows, cols;
    int id;  // 0: the data set can hold it
    const char* text;
};

TEST(DataSet, RefusesShapesPastItsLimitsNamingTheLimit)
{
    // The accepted shapes include both limits exactly, and the refused ones start just past them.
    // In the last case the product is 2^64 - 4, which wraps round to -4 in signed 64 bits and
    // would slip through a plain comparison with the limit.
    const ShapeCase cases[] = {
        {100000000, 1, 0, ""},
        {10000, 10000, 0, ""},
        {2, CDataSet::kMaxColumns, 0, ""},
        {CDataSet::kMaxValues, 1, 0, ""},
        {2, CDataSet::kMaxColumns + 1, IDS_DATA_TOO_MANY_COLUMNS,
         "Data File: 32001 columns are more than the 32000 a data set can hold!"},
        {CDataSet::kMaxValues, 2, IDS_DATA_TOO_MANY_VALUES,
         "Data File: 2147483647 rows of 2 columns are more than the 2147483647 values a data set can hold!"},
        // A product that would wrap round in 64 bits is still too large.
        {INT64_MAX / 2, 4, IDS_DATA_TOO_MANY_VALUES,
         "Data File: 4611686018427387903 rows of 4 columns are more than the 2147483647 values a data set "
         "can hold!"},
    };
    for (const auto& c : cases) {
        // Fresh services for each case keep the count of messages at one.
        CRecordingServices services;
        CScopedServices scope(services);
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        if (c.id == 0) {
            EXPECT_NO_THROW(CheckDataSetShape(c.rows, c.cols));
            EXPECT_TRUE(services.m_messages.empty());
            continue;
        }
        EXPECT_THROW(CheckDataSetShape(c.rows, c.cols), CUserAbort);
        ASSERT_EQ(services.m_messages.size(), 1u);
        EXPECT_EQ(services.m_messages[0].id, c.id);
        EXPECT_EQ(services.m_messages[0].text, c.text);
        EXPECT_EQ(services.m_messages[0].icon, MsgIcon::Stop);
    }
}

} // namespace
