#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Member order and the integer/real distinction both matter on the wire, so every JSON value of the
// product goes through nlohmann's ordered variant.
using Json = nlohmann::ordered_json;

namespace JsonForms {

// A member of an object, or nullptr when the value is not an object or has no such member.
const Json *member(const Json &object, std::string_view name);

// The text form of a value: none for absent or null, texts unchanged, integers as decimal digits,
// booleans as "true"/"false", reals in their shortest decimal form keeping ".0" when whole.
std::optional<QString> textForm(const Json *value);

// The integer form: JSON integers as they are; anything else through its text form (fallbackText
// standing for absent or null) read as a signed decimal integer, or fallbackNumber when it is not one.
qint64 integerForm(const Json *value, const QString &fallbackText, qint64 fallbackNumber);

// Strict readers: the whole text must be the number, no blanks, no "nan"/"inf".
std::optional<qint64> parseDecimalInteger(const QString &text);
std::optional<double> parseDecimalReal(const QString &text);

QString toQString(const std::string &utf8);
std::string toStdString(const QString &text);

} // namespace JsonForms
