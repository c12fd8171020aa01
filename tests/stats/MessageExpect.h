// Checks the messages a recorder kept: number, text and icon, in order.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RecordingServices.h"

// The button set has no field here, because ExpectMessages requires a plain Ok for each message.
struct ExpectedMessage {
    int id;
    std::string text;
    MsgIcon icon;
};

inline void ExpectMessages(const CRecordingServices& rec, const std::vector<ExpectedMessage>& expected)
{
    // A fatal failure leaves only this function, so the calling test goes on. Stopping here keeps
    // the loop from indexing past the shorter list.
    ASSERT_EQ(rec.m_messages.size(), expected.size()) << "messages shown";
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rec.m_messages[k].id, expected[k].id);
        EXPECT_EQ(rec.m_messages[k].text, expected[k].text);
        EXPECT_EQ(rec.m_messages[k].icon, expected[k].icon);
        EXPECT_EQ(rec.m_messages[k].buttons, MsgButtons::Ok);
    }
}

// The texts as the user sees them.
inline const ExpectedMessage kMsgNegative{40014, "Calculation stopped. Look for negative data!",
                                          MsgIcon::None};
// Shown for log(0) and for 0 raised to a negative power.
inline const ExpectedMessage kMsgZero{40016, "Calculation stopped. Look for a zero data value!",
                                      MsgIcon::None};
inline const ExpectedMessage kMsgTooLarge{
    40015, "Number too large. Look for data being raised to a power!", MsgIcon::None};
// Follows the message of a math error, or stands alone when a reciprocal is not finite, as for 1 /
// 1e-310.
inline const ExpectedMessage kMsgTransform{32784, "Data not suitable for this transform!",
                                           MsgIcon::Stop};
inline const ExpectedMessage kMsgEquation{32807, "Data not suitable for equation!", MsgIcon::Stop};
