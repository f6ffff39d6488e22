#pragma once

// Builds the one-line debug text that value types return from toString():
//   ClassName[m_a=1, m_b=text]     or, for a null value,     ClassName[Null]
// A plain value built on the stack inside a toString(); never shared, so any thread may use its own.
// Invariant: the entries hold name/value pairs, an even number of texts.
//
// Typical use, with the class name taken from the enclosing toString itself so that it never
// carries a namespace:
//
//   QString HostPort::toString() const
//   {
//       ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
//       builder.add("m_isNull", m_isNull);
//       builder.add("m_host", m_host);
//       builder.add("m_port", m_port);
//       return builder.toString();
//   }
//
// A derived type passes its base's text as baseText: ToStringBuilder(KORVEL_SHORT_CLASS_NAME,
// Base::toString()). Members are named with their m_ prefix; a nested value goes in as
// add("m_x.toString()", m_x.toString()) and prints as m_x; an enumeration wrapper as
// add("m_x.name()", m_x.name()); id lists through appendInt64List; other collections, byte arrays
// and secrets only by size: add("m_password.size()", m_password.size()).

#include <qtaux_core/prime/FunctionName.h>
#include <qtaux_core/prime/StringUtil.h>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <concepts>
#include <type_traits>

// The short name of the class whose member function uses it: "LogoutRequest" inside
// client_server_protocol::LogoutRequest::toString. Computed once per function.
#define KORVEL_SHORT_CLASS_NAME                                                                    \
    ([]() -> const QString& {                                                                      \
        static const QString korvelShortClassName =                                                \
            ::StringUtil::shortClassNameFromFullMethodName(KORVEL_FUNCTION_NAME);                  \
        return korvelShortClassName;                                                               \
    }())

class ToStringBuilder
{
public:
    // When baseText is not empty, the part between its first "[" and its final "]" (or the whole
    // text when it has no such brackets) becomes a nameless first entry.
    explicit ToStringBuilder(const QString& className, const QString& baseText = QString());

    // A trailing ".toString()" is cut off the name; no other suffix is touched.
    ToStringBuilder& add(const QString& name, const QString& value);
    // Written as QSize[<width>x<height>].
    ToStringBuilder& add(const QString& name, const QSize& value);
    // UTF-8.
    ToStringBuilder& add(const QString& name, const char* value);
    ToStringBuilder& add(const QString& name, bool value);

    // Integers are written in decimal.
    template <typename Int>
        requires std::integral<Int> && (!std::same_as<Int, bool>)
    ToStringBuilder& add(const QString& name, Int value)
    {
        return add(name, QString::number(value));
    }

    // Without these, a double, a pointer or a plain enum would silently print as "true".
    template <typename T>
        requires std::is_floating_point_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>
    ToStringBuilder& add(const QString& name, T value) = delete;

    // {1,2,3}: decimal, in the given order, joined by "," without blanks; {} when empty.
    ToStringBuilder& appendInt64List(const QString& name, const QList<qint64>& values);

    // May be called more than once; does not change the builder.
    QString toString() const;

private:
    QString m_className;
    QStringList m_entries;
};
