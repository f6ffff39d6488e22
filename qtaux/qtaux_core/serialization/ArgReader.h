#pragma once

// Reads an ArgList front to back, one typed value per call, and keeps the first error. Record
// readers read every field without checking each call, then ask `hasError()` once: after the first
// failed read every read returns its type's default at once and the position stays put, so a
// truncated or mistyped record yields defaults but never reads out of place. Reads are exact-tag.
//
// A short-lived local object of one thread. It holds a shared copy of the list it is handed (no
// bytes are copied), so the caller's list may go away or change while it reads.

#include <qtaux_core/serialization/ArgList.h>

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

class ArgReader
{
public:
    explicit ArgReader(const ArgList& args);
    // Parses the bytes into a list of its own; when they do not parse, the list stays empty and the
    // error is "Cannot create ArgList from QByteArray" before any read.
    explicit ArgReader(const QByteArray& bytes);

    bool hasError() const { return !m_errorText.isEmpty(); }
    // Empty while no error occurred, else the first error, e.g. "Cannot read qint32 by index 3".
    const QString& errorText() const { return m_errorText; }
    bool hasNext() const;

    bool readBool();
    qint8 readInt8();
    qint16 readInt16();
    quint16 readUInt16();
    qint32 readInt32();
    quint32 readUInt32();
    qint64 readInt64();
    QList<qint16> readInt16List();
    QList<qint64> readInt64List();
    QByteArray readByteArray();
    QString readString();
    QSize readSize(); // QSize(-1, -1) after an error

    // "ArgReader[m_args=ArgList[...], m_ownedArgs=nullptr, m_nextIndex=0, m_errorText=]"; a reader
    // built from bytes shows the list it owns in place of nullptr.
    QString toString() const;

private:
    template <typename T>
    T read(const char* typeName, T valueAfterError);

    ArgList m_args;
    bool m_ownsArgs = false;
    qint32 m_nextIndex = 0;
    QString m_errorText;
};
