/*
 * Checks how grid values change type, how dates map to day numbers, and when two values are equal.
 * Conversions run from one table: each entry becomes a test of its own that converts a value and
 * compares the result, or expects a refusal. The remaining tests cover dates before day zero and
 * equality across types.
 */
#include <gtest/gtest.h>

#include "CGridValue.h"

namespace {

using CameraGrid::CGridValue;
using CameraGrid::eValueType;

// An expected value of nullopt means the conversion must be refused. The name becomes part of the
// test's name, so it has to be unique in the table and made of letters, digits or underscores.
struct tagConversion {
  const char* pszName;
  CGridValue from;
  eValueType eTarget;
  std::optional<CGridValue> expected;
};

const double kDay20240229 = *CameraGrid::DateFromParts({2024, 2, 29});

class GridValueConversionTest : public testing::TestWithParam<tagConversion> {};

TEST_P(GridValueConversionTest, ConvertsOrRefuses) {
  const tagConversion& c = GetParam();
  const std::optional<CGridValue> result = c.from.ConvertedTo(c.eTarget);
  // This must stop the test when the two disagree, because the result is dereferenced below. When
  // both are empty, the refusal was expected and nothing is left to compare.
  ASSERT_EQ(c.expected.has_value(), result.has_value());
  if (c.expected) {
    EXPECT_EQ(c.expected->Type(), result->Type());
    EXPECT_TRUE(*c.expected == *result) << result->ToText();
  }
}

// Some limits behind the entries: 2.5 becomes 2, the even neighbour; 3e9 is above the largest
// 32-bit integer, 2147483647; six hours are 6 / 24 = 0.25 of a day; and three million days end
// after the year 9999. Null and empty differ: null refuses to become an integer, while empty
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GridValueConversionTest,
    testing::Values(
        tagConversion{"TextToInteger", CGridValue::Text(" 42 "), CameraGrid::VT_I4, CGridValue::Integer(42)},
        tagConversion{"TextFractionRoundsHalfToEven", CGridValue::Text("2.5"), CameraGrid::VT_I4, CGridValue::Integer(2)},
        tagConversion{"WordIsNoInteger", CGridValue::Text("abc"), CameraGrid::VT_I4, std::nullopt},
        tagConversion{"TrailingJunkIsNoNumber", CGridValue::Text("12abc"), CameraGrid::VT_R8, std::nullopt},
        tagConversion{"EmptyTextIsNoNumber", CGridValue::Text(""), CameraGrid::VT_R8, std::nullopt},
        tagConversion{"PastInt32Refused", CGridValue::Double(3e9), CameraGrid::VT_I4, std::nullopt},
        tagConversion{"TextToDouble", CGridValue::Text("-1.25"), CameraGrid::VT_R8, CGridValue::Double(-1.25)},
        tagConversion{"IntegerToText", CGridValue::Integer(-7), CameraGrid::VT_BSTR, CGridValue::Text("-7")},
        tagConversion{"DoubleToText", CGridValue::Double(0.5), CameraGrid::VT_BSTR, CGridValue::Text("0.5")},
        tagConversion{"DateToText", CGridValue::Date(kDay20240229 + 0.5), CameraGrid::VT_BSTR,
                      CGridValue::Text("2024-02-29 12:00:00")},
        tagConversion{"MidnightShowsDateOnly", CGridValue::Date(kDay20240229), CameraGrid::VT_BSTR,
                      CGridValue::Text("2024-02-29")},
        tagConversion{"TextToDate", CGridValue::Text("2024-02-29 12:00"), CameraGrid::VT_DATE,
                      CGridValue::Date(kDay20240229 + 0.5)},
        tagConversion{"TimeTextIsDayZero", CGridValue::Text("06:00:00"), CameraGrid::VT_DATE, CGridValue::Date(0.25)},
        tagConversion{"NoLeapDayIn2023", CGridValue::Text("2023-02-29"), CameraGrid::VT_DATE, std::nullopt},
        tagConversion{"DateToDoubleKeepsNumber", CGridValue::Date(2.75), CameraGrid::VT_R8, CGridValue::Double(2.75)},
        tagConversion{"YearPast9999Refused", CGridValue::Double(3.0e6), CameraGrid::VT_DATE, std::nullopt},
        tagConversion{"NullConvertsOnlyToNull", CGridValue::Null(), CameraGrid::VT_I4, std::nullopt},
        tagConversion{"EmptyIsZero", CGridValue(), CameraGrid::VT_I4, CGridValue::Integer(0)}),
    [](const testing::TestParamInfo<tagConversion>& info) { return info.param.pszName; });

// The whole part counts days backwards, but the fraction still counts forwards from midnight: -1
// is the 29th, and 0.25 is 06:00. Rounding down to -2 would give 18:00 on the 28th instead.
// Converting the parts back must return the same number.
TEST(GridValueTest, DatesBeforeDayZeroCountTheTimeForwards) {
  // -1.25: one day before 1899-12-30, at 06:00.
  const std::optional<CameraGrid::tagDateTime> st = CameraGrid::PartsFromDate(-1.25);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(1899, st->nYear);
  EXPECT_EQ(29, st->nDay);
  EXPECT_EQ(6, st->nHour);
  EXPECT_EQ(-1.25, CameraGrid::DateFromParts(*st).value());
}

// No conversion takes place in a comparison, so a whole number 1 and a double 1 differ. Empty and
// null are separate types as well, which lets the grid tell an unset cell from one set to null.
TEST(GridValueTest, EqualityNeedsTheSameType) {
  EXPECT_FALSE(CGridValue::Integer(1) == CGridValue::Double(1));
  EXPECT_FALSE(CGridValue::Text("1") == CGridValue::Integer(1));
  EXPECT_TRUE(CGridValue::Null() == CGridValue::Null());
  EXPECT_FALSE(CGridValue() == CGridValue::Null());
}

}  // namespace
