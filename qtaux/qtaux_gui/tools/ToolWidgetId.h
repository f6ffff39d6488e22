#pragma once
// The identity of a tool: empty when all three strings are null; equal when all three are equal.
#include <QString>

struct ToolWidgetId
{
    QString name;
    QString profile;
    QString instance;

    bool isEmpty() const { return name.isNull() && profile.isNull() && instance.isNull(); }
    bool operator==(const ToolWidgetId& other) const = default;
};
