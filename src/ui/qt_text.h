// Text between the core's UTF-8 std::string and Qt's QString.
#pragma once

#include <QString>
#include <string>

namespace folvane::ui {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace folvane::ui
