/*
 * Folds the pages into one checksum or one line of text, both in list order, so the same pages
 * ordered differently give another result.
 */
#include <persistent_data_entities/EntityPageList.h>

#include <QCryptographicHash>

QByteArray EntityPageList::checksum() const
{
    // An empty list gives the SHA-1 of no data, still 20 bytes.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const EntityPage& page : *this)
        hash.addData(page.checksum());
    return hash.result();
}

QString EntityPageList::toString() const
{
    QString text = QStringLiteral("EntityPageList[");
    bool first = true;
    for (const EntityPage& page : *this) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += QLatin1Char('{') + QString::number(page.firstEntityId()) + QLatin1Char('-')
            + QString::number(page.lastEntityId()) + QLatin1Char(':')
            + QString::fromLatin1(page.checksum().toHex()) + QLatin1Char('}');
    }
    return text + QLatin1Char(']');
}
