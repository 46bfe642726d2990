// The probe as a Qt generic plugin, for Windows: loading the plugin runs the
// probe's start-up function (probe.cpp), which the application, already
// constructed, calls at once.

#include <QGenericPlugin>

class ProbePlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probeplugin.json")

public:
    QObject *create(const QString &, const QString &) override { return new QObject; }
};

#include "probeplugin.moc"
