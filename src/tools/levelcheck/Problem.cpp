/*
 * Joins the filled parts of a fault into one line, so a problem of a whole file reads "file:
 * message" with no stray separators.
 */
#include "tools/levelcheck/Problem.h"

namespace levelcheck {

std::string Problem::Line() const {
    std::string line = file;
    if (!object.empty()) line += ": object '" + object + "'";
    if (!where.empty()) line += (object.empty() ? ": " : " ") + where;
    return line + ": " + message;
}

std::string FieldOf(const std::string& component, const std::string& field) {
    std::string text = "component '" + component + "'";
    if (!field.empty()) text += " field " + field;
    return text;
}

}  // namespace levelcheck
