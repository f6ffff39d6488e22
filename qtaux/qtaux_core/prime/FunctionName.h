#pragma once

// The qualified name of the enclosing function, "ns::Class::method", without return type,
// parameters, qualifiers or template arguments. Debug texts and log lines take class and method
// names from it, so it must read the same on every compiler: g++ only gives the full signature.
#define KORVEL_FUNCTION_NAME (::FunctionName::qualified(__PRETTY_FUNCTION__))

#include <QString>

namespace FunctionName
{
// Turns a compiler signature ("virtual QString ns::Foo<int>::bar(int) const",
// "ns::Foo::bar()::<lambda(int)>") into "ns::Foo::bar". A lambda is named after the function
// that holds it. Thread-safe; works on any text and never fails: unexpected input comes back trimmed.
QString qualified(const char* prettyFunction);

// The last `count` "::" parts of a qualified name: shortName("a::B::c", 2) == "B::c".
QString lastParts(const QString& qualifiedName, int count);
}
