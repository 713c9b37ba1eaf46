/*
 * Reads loosely typed JSON values as texts and integers, and parses decimal text strictly.
 * textForm renders any scalar as text. integerForm takes a JSON integer directly and otherwise
 * parses that text. Both parsers share splitSign, so a leading "+" is accepted while blanks, "inf"
 * and "nan" are refused.
 */
#include "utils/json.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace JsonForms {

const Json *member(const Json &object, std::string_view name) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> textForm(const Json *value) {
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return toQString(value->get_ref<const std::string &>());
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Unsigned is tested before signed, since nlohmann reports unsigned values as integers too.
    if (value->is_number_unsigned())
        return QString::number(value->get<quint64>());
    if (value->is_number_integer())
        return QString::number(value->get<qint64>());
    // nlohmann writes reals with the shortest text that reads back the same, and keeps ".0" on whole
    // values, which is exactly the form we need (5.0 stays "5.0").
    return toQString(value->dump());
}

namespace {

// Splits an optional leading sign off; from_chars takes "-" but not "+".
struct SignedText {
    std::string digits;
    bool negative = false;
};

std::optional<SignedText> splitSign(const QString &text) {
    std::string s = text.toStdString();
    SignedText out;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        out.negative = s.front() == '-';
        s.erase(0, 1);
    }
    // A number starts with a digit or a point; this also keeps out "inf", "nan", blanks and a second sign.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return std::nullopt;
    // The "-" is put back for from_chars: "+5" becomes "5", "-5" stays "-5", and "+-5" was refused
    // above.
    out.digits = (out.negative ? "-" : "") + s;
    return out;
}

} // namespace

std::optional<qint64> parseDecimalInteger(const QString &text) {
    const auto split = splitSign(text);
    if (!split)
        return std::nullopt;
    const std::string &s = split->digits;
    qint64 result = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), result, 10);
    // Rejects leftovers and overflow: "12x" stops early, ".5" stops at the point, and
    // "99999999999999999999" gives result_out_of_range.
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return result;
}

std::optional<double> parseDecimalReal(const QString &text) {
    const auto split = splitSign(text);
    if (!split)
        return std::nullopt;
    const std::string &s = split->digits;
    double result = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), result, std::chars_format::general);
    // general takes both fixed and exponent forms such as "1e3"; "1e400" overflows and is refused.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

qint64 integerForm(const Json *value, const QString &fallbackText, qint64 fallbackNumber) {
    if (value != nullptr) {
        if (value->is_number_integer() && !value->is_number_unsigned())
            return value->get<qint64>();
        if (value->is_number_unsigned()) {
            const quint64 u = value->get<quint64>();
            if (u <= quint64(std::numeric_limits<qint64>::max()))
                return qint64(u);
            // An unsigned value above qint64's maximum falls back at once instead of going through
            // its text.
            return fallbackNumber;
        }
    }
    // Absent or null parses fallbackText; the real 5.0 gives "5.0", which is no integer and so
    // yields fallbackNumber, while the text "42" gives 42.
    const QString text = textForm(value).value_or(fallbackText);
    return parseDecimalInteger(text).value_or(fallbackNumber);
}

QString toQString(const std::string &utf8) {
    // The length is passed explicitly so that embedded zero bytes are kept.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStdString(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

} // namespace JsonForms
