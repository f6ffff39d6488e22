/*
 * Loads the filler configuration once, at construction, for the stages to read. An early return
 * leaves the flag false and the configuration at its defaults, so isValid has to be asked before
 * config is used.
 */
#include "TestDataFillerContext.h"

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>

#include <QDebug>
#include <QFileInfo>

namespace initial_data_filler_impl
{
TestDataFillerContext::TestDataFillerContext(const QString& configPath, KorvelServer* server)
    : QObject(server)
    , m_dir(QString())
    , m_server(server)
{
    const QFileInfo file(configPath);
    if (!file.isFile()) {
        qCritical() << "Test data filler config not found:" << m_dir.absolutePath();
        return;
    }
    m_dir = QDir(file.path());
    std::optional<TestDataFillerConfig> config = TestDataFillerConfig::fromJsonConfigFile(file.absoluteFilePath());
    if (!config)
        return;
    m_config = *config;
    m_valid = true;
}

QString TestDataFillerContext::storageDir() const
{
    // Dropping the file name leaves the folder: a database at /data/a.db gives /data.
    return QFileInfo(m_server->engine()->databaseFilePathName()).absolutePath();
}
}
