#pragma once

// What every filler stage works with: the configuration file's folder, the server (its engine
// and attachment file store) and the configuration. A configuration that cannot be used leaves
// the context invalid after one critical line, and the start-up ends with exit code 1 through
// the queued exit, so the storage closes in order. Main thread.

#include <initial_data_filler/impl/TestDataFillerConfig.h>

#include <QDir>
#include <QObject>

class KorvelServer;

namespace initial_data_filler_impl
{
class TestDataFillerContext : public QObject
{
public:
    // The context lives as long as the server, whose child it is.
    TestDataFillerContext(const QString& configPath, KorvelServer* server);

    bool isValid() const { return m_valid; }
    const QDir& dir() const { return m_dir; }
    KorvelServer* server() const { return m_server; }
    const TestDataFillerConfig& config() const { return m_config; }
    // The folder of the database, where the generated users' passwords are listed.
    QString storageDir() const;

private:
    QDir m_dir;
    KorvelServer* m_server;
    TestDataFillerConfig m_config;
    bool m_valid = false;
};
}
