// Views that forward their widgets' signals to the logic go deaf before they are
// taken down: a box destroyed while it has the focus still says it was left.
#pragma once

#include <QObject>

namespace folvane::ui {

/// Cuts every connection from `owner`'s children to `owner`.
inline void DisconnectChildren(QObject& owner) {
  for (QObject* child : owner.findChildren<QObject*>()) child->disconnect(&owner);
}

}  // namespace folvane::ui
