// SPDX-License-Identifier: GPL-3.0-or-later
// Planted as platforms/: what Qt would take for the platform "osvplanted".
#include <QObject>

#include "tests/ui/planted/planted.h"

namespace {
const osv::planted::MarkOnLoad mark;
}

class PlantedPlatform : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "planted.json")
};

#include "platform_plugin.moc"
