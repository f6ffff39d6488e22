#pragma once

// The byte form of a discussion chart, stored in the storage cache's snapshot: one ArgList of
// room id (Int64), top-level ids (Int64List), and two ByteArrays holding the reply map and the
// creation-time map, each an ArgList of (key, value) pairs in ascending key order.
// Parses stored bytes that could be damaged; readers never throw and log what they reject.
// Stateless: any thread may call it.

#include <persistent_data_entities/DiscussionChart.h>

#include <QByteArray>
#include <QMap>

class DiscussionChartSerializer
{
public:
    DiscussionChartSerializer() = delete;

    // Zero bytes for the null chart.
    static QByteArray toByteArray(const DiscussionChart& chart);
    // Pairs of Int64 key and Int64List ids.
    static QByteArray toByteArray(const QMap<qint64, FlatSet<qint64>>& idToIds);
    // Pairs of Int64 key and Int64 value.
    static QByteArray toByteArray(const QMap<qint64, qint64>& idToValue);

    // Zero bytes give the null chart silently; damaged bytes give it after a critical log line.
    static DiscussionChart fromByteArray(const QByteArray& bytes);
    // All or nothing: false (after a critical log line) leaves *out untouched. A repeated key
    // keeps the value read last.
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, FlatSet<qint64>>* out);
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* out);
};
