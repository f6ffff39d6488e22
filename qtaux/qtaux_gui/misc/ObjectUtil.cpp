/*
 * Writes declared properties only: unlike QObject::setProperty(), an unknown name fails here
 * instead of creating a dynamic property.
 */
#include <qtaux_gui/misc/ObjectUtil.h>

#include <QMetaProperty>
#include <QObject>

bool ObjectUtil::writeProperty(QObject* object, const char* name, const QVariant& value)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return false;
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable())
        return false;
    return property.write(object, value);
}
