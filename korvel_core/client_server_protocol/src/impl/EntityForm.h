#pragma once

// The envelope that every entity serializer puts around its field list (EntityFields.h), and the
// serializer classes made from a form. Reading parses outside bytes.
//
// NullAsEmpty forms: a null entity is written as empty bytes and empty bytes read as the null entity;
// otherwise the fields are read in order through an ArgReader and the entity is built only when every
// read has succeeded. Whole forms are always written whole and read from the parsed ArgList. Later
// elements are ignored. A failed read logs at Critical level (but for NullAsEmptySilent) and leaves the
// target untouched; the line is logged under this reader's function, which names the form.
// Stateless: any thread.

#include <client_server_protocol/src/impl/EntityFields.h>
#include <client_server_protocol/src/impl/EntityListForm.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QByteArray>
#include <QDebug>
#include <QList>

#include <type_traits>

namespace client_server_protocol_impl
{
template <typename Form>
bool readForm(const QByteArray& bytes, typename Form::Entity* out)
{
    if constexpr (Form::kEnvelope == EntityEnvelope::Whole) {
        ArgList args;
        if (!ArgList::fromByteArray(bytes, &args)) {
            qCritical() << "Cannot create args";
            return false;
        }
        ArgCursor cursor(args);
        auto wires = Form::take(cursor);
        if (cursor.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return false;
        }
        *out = Form::build(std::move(wires));
    } else {
        if (bytes.isEmpty()) {
            *out = typename Form::Entity();
            return true;
        }
        ArgReader reader(bytes);
        ReaderCursor cursor(reader);
        auto wires = Form::take(cursor);
        if (reader.hasError()) {
            if constexpr (Form::kEnvelope == EntityEnvelope::NullAsEmpty)
                qCritical() << reader.errorText();
            return false;
        }
        *out = Form::build(std::move(wires));
    }
    return true;
}

template <typename Form>
QByteArray writeForm(const typename Form::Entity& entity)
{
    if constexpr (Form::kEnvelope != EntityEnvelope::Whole) {
        if (entity.isNull())
            return QByteArray();
    }
    ArgList args;
    Form::append(args, entity);
    return args.toByteArray();
}

// The serializer of one entity: fromByteArray and toByteArray of its form.
template <typename Form>
class EntitySerializer
{
public:
    using Entity = typename Form::Entity;
    EntitySerializer() = delete;

    static bool fromByteArray(const QByteArray& bytes, Entity* entity) { return readForm<Form>(bytes, entity); }
    static QByteArray toByteArray(const Entity& entity) { return writeForm<Form>(entity); }
};

// As EntitySerializer, also reading the list form (EntityListForm.h) into a ReadList: a QList of
// the entity, or a set built from one.
template <typename Form, typename ReadList>
class EntityListReader : public EntitySerializer<Form>
{
public:
    using typename EntitySerializer<Form>::Entity;
    using EntitySerializer<Form>::fromByteArray;
    using EntitySerializer<Form>::toByteArray;

    static bool fromByteArray(const QByteArray& bytes, ReadList* entities)
    {
        const auto readOne = [](const QByteArray& one, Entity* out) { return readForm<Form>(one, out); };
        if constexpr (std::is_same_v<ReadList, QList<Entity>>) {
            return readEntityList(bytes, readOne, entities);
        } else {
            QList<Entity> list;
            if (!readEntityList(bytes, readOne, &list))
                return false;
            *entities = ReadList(list);
            return true;
        }
    }
};

// As EntityListReader, also writing the list form from a WrittenList: a QList of the entity, or a
// set written in the order of its list().
template <typename Form, typename ReadList, typename WrittenList = ReadList>
class EntityListSerializer : public EntityListReader<Form, ReadList>
{
public:
    using typename EntitySerializer<Form>::Entity;
    using EntityListReader<Form, ReadList>::fromByteArray;
    using EntityListReader<Form, ReadList>::toByteArray;

    static QByteArray toByteArray(const WrittenList& entities)
    {
        const auto writeOne = [](const Entity& entity) { return writeForm<Form>(entity); };
        if constexpr (std::is_same_v<WrittenList, QList<Entity>>)
            return writeEntityList(entities, writeOne);
        else
            return writeEntityList(entities.list(), writeOne);
    }
};
}
