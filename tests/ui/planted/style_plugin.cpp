// SPDX-License-Identifier: GPL-3.0-or-later
// Planted as styles/: what Qt would take for the style "osvplanted".
#include <QObject>

#include "tests/ui/planted/planted.h"

namespace {
const osv::planted::MarkOnLoad mark;
}

class PlantedStyle : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QStyleFactoryInterface" FILE "planted.json")
};

#include "style_plugin.moc"
