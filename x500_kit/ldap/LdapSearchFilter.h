#pragma once

// Search filters, one class per choice of RFC 4511's Filter that the client sends: equalityMatch
// and present. Made on the heap and shared (QSharedPointer) by the parameters, the search handle
// and the request; the last owner frees it. Immutable; any thread.

#include <asn1/Asn1ArgList.h>

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class LdapSearchFilter
{
public:
    virtual ~LdapSearchFilter() = default;
    // The context tag number of the Filter choice.
    int choice() const { return m_choice; }

    // Appends the filter's element (implicitly tagged); a choice without a form writes nothing.
    void appendTo(Asn1ArgList* list) const;

protected:
    explicit LdapSearchFilter(int choice) : m_choice(choice) {}

private:
    int m_choice;
};

class LdapSearchEqualityMatchFilter : public LdapSearchFilter
{
public:
    static constexpr int Choice = 3;
    LdapSearchEqualityMatchFilter(const QString& attributeDesc, const QByteArray& assertionValue)
        : LdapSearchFilter(Choice), m_attributeDesc(attributeDesc), m_assertionValue(assertionValue)
    {
    }
    const QString& attributeDesc() const { return m_attributeDesc; }
    const QByteArray& assertionValue() const { return m_assertionValue; }

private:
    QString m_attributeDesc;
    QByteArray m_assertionValue;
};

class LdapSearchPresentFilter : public LdapSearchFilter
{
public:
    static constexpr int Choice = 7;
    explicit LdapSearchPresentFilter(const QString& attributeDesc) : LdapSearchFilter(Choice), m_attributeDesc(attributeDesc) {}
    const QString& attributeDesc() const { return m_attributeDesc; }

private:
    QString m_attributeDesc;
};
