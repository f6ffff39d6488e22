/*
 * Writes the log line for a malformed argument list, and the value-free outline used in it for
 * types with secret arguments. The outline comes from walking the serialized bytes: each tag byte
 * selects a table row, which tells how far to move to the next element.
 */
#include "MessagePattern.h"

#include <QDebug>
#include <QtEndian>

#include <iterator>

namespace client_server_protocol
{
namespace
{
enum class Layout
{
    Fixed,
    Counted,
    Nested,
    Texts,
    Rejected,
};

// For Fixed, itemSize * items is the whole payload; for Counted, itemSize is multiplied by the
// count found in the bytes.
struct TagRow
{
    Layout layout;
    qint64 itemSize;
    qint64 items;
};

#define KORVEL_ARG_TAG_ROW(name, number, layout, Item, items, text) TagRow{Layout::layout, qint64(sizeof(Item)), items},
// Indexed directly by the tag byte, so the rows of QTAUX_ARG_TYPES must stay in tag order without
// gaps.
constexpr TagRow kTagRows[] = {QTAUX_ARG_TYPES(KORVEL_ARG_TAG_ROW)};
#undef KORVEL_ARG_TAG_ROW

// Does no bounds check: the caller makes sure that four bytes are there.
qint32 int32At(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}
}

void logWrongArgs(NetworkMessageType type, const ArgList& args)
{
    qCritical() << "Wrong args:" << (type.hasSecretArgs() ? argListShape(args) : args.toString());
}

QString argListShape(const ArgList& args)
{
    // The list is well formed (ArgList's invariant), so the walk only needs the layouts; the
    // bounds are checked anyway, and anything unexpected ends the text with "?".
    const QByteArray bytes = args.toByteArray();
    QString text = QStringLiteral("ArgList[");
    qint64 at = 0;
    for (qint64 i = 0; i < args.count(); ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        const int tag = at < bytes.size() ? quint8(bytes[at]) : -1;
        if (tag < 0 || tag >= int(std::size(kTagRows)) || kTagRows[tag].layout == Layout::Rejected) {
            text += u'?';
            break;
        }
        const TagRow& row = kTagRows[tag];
        text += ArgType::fromInt(tag).name();
        if (row.layout == Layout::Fixed) {
            at += 1 + row.itemSize * row.items;
            continue;
        }
        if (at + 5 > bytes.size()) {
            text += u'?';
            break;
        }
        const qint32 size = int32At(bytes, at + 1);
        text += u'(' + QString::number(size) + u')';
        at += 5;
        if (row.layout == Layout::Counted) {
            // Computed in 64 bits, since count times item size can exceed 32. With itemSize 1 and
            // size 8 the element takes 1 + 4 + 8 = 13 bytes.
            at += qint64(size) * row.itemSize;
        } else if (row.layout == Layout::Nested) {
            at += size;
        } else {
            // Each text has its own four-byte length in front, so the items must be stepped over
            // one by one.
            for (qint32 t = 0; t < size && at + 4 <= bytes.size(); ++t)
                at += 4 + qint64(int32At(bytes, at));
        }
    }
    text += u']';
    return text;
}
}
