#pragma once

// Metadata of one parameter: what it is called, where it lives, its range and
// how its value is shown as text and read back from typed text. It holds no
// value of its own; holders keep the value and ask the metadata for texts.
// Every text is locale-independent: fmt writes with a point and from_chars
// reads with a point whatever the process locale says.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

namespace sst::basic_blocks::params
{

struct ParamMetaData
{
    enum Type
    {
        FLOAT,
        INT
    };

    // LINEAR shows the value times svA with decimalPlaces decimals (floats) or
    // as a whole number (ints); UNORDERED_MAP shows the name of the nearest key.
    enum DisplayScale
    {
        LINEAR,
        UNORDERED_MAP
    };

    // Codes are stable: hosts of the metadata persist and compare them.
    enum Polarity
    {
        INFER = 0,
        UNIPOLAR_POSITIVE = 1,
        UNIPOLAR_NEGATIVE = 2,
        BIPOLAR = 3
    };

    // Per-call display switches. No parameter of this stand-in can follow the
    // host tempo, so the tempo-sync switch is carried but shows nothing else.
    struct FeatureState
    {
        bool isTemposynced{false};

        FeatureState &withTemposync(bool on)
        {
            isTemposynced = on;
            return *this;
        }
    };

    Type type{FLOAT};
    std::string name;
    std::string groupName;
    uint32_t id{0};
    uint64_t flags{0};
    float minVal{0.f};
    float maxVal{1.f};
    float defaultVal{0.f};

    DisplayScale displayScale{LINEAR};
    float svA{1.f};
    std::string unit;
    std::string unitSeparator{" "};
    int decimalPlaces{2};
    std::unordered_map<int, std::string> discreteValues;
    bool supportsStringConversion{false};
    Polarity polarity{INFER};

    // Builders: each returns a changed copy so settings chain at construction.
    ParamMetaData withType(Type t) const
    {
        auto r = *this;
        r.type = t;
        return r;
    }
    ParamMetaData asFloat() const { return withType(FLOAT); }
    ParamMetaData asInt() const { return withType(INT); }

    ParamMetaData withName(std::string n) const
    {
        auto r = *this;
        r.name = std::move(n);
        return r;
    }
    ParamMetaData withGroupName(std::string g) const
    {
        auto r = *this;
        r.groupName = std::move(g);
        return r;
    }
    ParamMetaData withID(uint32_t i) const
    {
        auto r = *this;
        r.id = i;
        return r;
    }
    ParamMetaData withFlags(uint64_t f) const
    {
        auto r = *this;
        r.flags = f;
        return r;
    }
    ParamMetaData withRange(float lo, float hi) const
    {
        auto r = *this;
        r.minVal = lo;
        r.maxVal = hi;
        return r;
    }
    ParamMetaData withDefault(float d) const
    {
        auto r = *this;
        r.defaultVal = d;
        return r;
    }
    ParamMetaData withPolarity(Polarity p) const
    {
        auto r = *this;
        r.polarity = p;
        return r;
    }
    ParamMetaData withDecimalPlaces(int d) const
    {
        auto r = *this;
        r.decimalPlaces = d;
        return r;
    }

    // Shows value * scale followed by the unit separator and the unit.
    ParamMetaData withLinearScaleFormatting(std::string u, float scale = 1.f) const
    {
        auto r = *this;
        r.displayScale = LINEAR;
        r.svA = scale;
        r.unit = std::move(u);
        r.supportsStringConversion = true;
        return r;
    }

    // A 0..1 float shown as 0..100 with two decimals and "%".
    ParamMetaData asPercent() const
    {
        return withRange(0.f, 1.f)
            .withDefault(0.f)
            .asFloat()
            .withLinearScaleFormatting("%", 100.f)
            .withDecimalPlaces(2);
    }

    // Shows an integer value by its name; typed names are not read back.
    ParamMetaData
    withUnorderedMapFormatting(const std::unordered_map<int, std::string> &names) const
    {
        auto r = *this;
        r.discreteValues = names;
        r.displayScale = UNORDERED_MAP;
        r.supportsStringConversion = true;
        return r;
    }

    // The value a holder keeps for `val`: an integer parameter holds the
    // nearest whole number, halves up, which is the number its text shows for
    // `val`; a float parameter keeps `val`. NaN and the infinities pass
    // through for the caller to refuse.
    float steppedValue(float val) const
    {
        return type == INT ? static_cast<float>(nearestWhole(val)) : val;
    }

    // `val` limited to the range, then stepped.
    float limitedValue(float val) const { return steppedValue(std::clamp(val, minVal, maxVal)); }

    bool isBipolar() const
    {
        if (polarity == BIPOLAR)
            return true;
        if (polarity == INFER)
            return minVal == -maxVal;
        return false;
    }

    // Overloads rather than default arguments: FeatureState's member
    // initialisers are not usable before ParamMetaData is complete.
    std::optional<std::string> valueToString(float val) const
    {
        return valueToString(val, FeatureState{});
    }
    std::optional<float> valueFromString(std::string_view text, std::string &errMsg) const
    {
        return valueFromString(text, errMsg, FeatureState{});
    }

    std::optional<std::string> valueToString(float val, const FeatureState &) const
    {
        if (!std::isfinite(val))
            return std::nullopt;

        if (displayScale == UNORDERED_MAP)
        {
            auto key = nearestInt(val);
            if (!key)
                return std::nullopt;
            auto it = discreteValues.find(*key);
            if (it == discreteValues.end())
                return std::nullopt;
            return it->second;
        }

        if (type == INT)
        {
            auto key = nearestInt(val);
            if (!key)
                return std::nullopt;
            auto s = fmt::format("{}", *key);
            if (!unit.empty())
                s += unitSeparator + unit;
            return s;
        }

        if (!supportsStringConversion)
            return std::nullopt;
        // The product is taken in float, as the value is held, so the text
        // matches what the holder stores (0.43f * 100 is exactly 43).
        float shown = svA * val;
        return fmt::format("{:.{}f}", shown, decimalPlaces) + unitSeparator + unit;
    }

    // Reads the number at the start of the text (after blanks), for an
    // integer parameter as the whole number it would be held as, and accepts
    // it only inside the range. Value names are not read back.
    std::optional<float> valueFromString(std::string_view text, std::string &errMsg,
                                         const FeatureState &) const
    {
        if (displayScale == UNORDERED_MAP)
        {
            errMsg = "Value names cannot be typed";
            return std::nullopt;
        }

        auto s = skipLeading(text);
        float result{0.f};
        if (type == INT)
        {
            double d{0.0};
            auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
            if (ec != std::errc{} || !(std::fabs(d) <= std::numeric_limits<float>::max()))
            {
                errMsg = "Not a number";
                return std::nullopt;
            }
            result = steppedValue(static_cast<float>(d));
            if (!(result >= minVal && result <= maxVal))
            {
                errMsg = rangeMessage();
                return std::nullopt;
            }
        }
        else
        {
            if (!supportsStringConversion)
            {
                errMsg = "No text conversion";
                return std::nullopt;
            }
            double d{0.0};
            auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
            if (ec != std::errc{} || !std::isfinite(d) || svA == 0.f)
            {
                errMsg = "Not a number";
                return std::nullopt;
            }
            result = static_cast<float>(d / static_cast<double>(svA));
            // NaN fails both comparisons, so test for acceptance.
            if (!(result >= minVal && result <= maxVal))
            {
                errMsg = rangeMessage();
                return std::nullopt;
            }
        }
        return result;
    }

  private:
    // Nearest whole number, halves up. In double a float plus one half never
    // rounds across a whole number, so the floor is exact.
    static double nearestWhole(float val) { return std::floor(static_cast<double>(val) + 0.5); }

    // The whole number the value is held as; none when it does not fit an int.
    static std::optional<int> nearestInt(float val)
    {
        double r = nearestWhole(val);
        if (!(r >= -2147483648.0 && r <= 2147483647.0))
            return std::nullopt;
        return static_cast<int>(r);
    }

    // from_chars takes neither leading blanks nor a plus sign; typed text may.
    static std::string_view skipLeading(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' ||
                              s.front() == '\r' || s.front() == '\f' || s.front() == '\v'))
            s.remove_prefix(1);
        if (s.size() > 1 && s.front() == '+' && s[1] != '-')
            s.remove_prefix(1);
        return s;
    }

    std::string rangeMessage() const
    {
        return fmt::format("Value out of range {} to {}", minVal, maxVal);
    }
};

} // namespace sst::basic_blocks::params
