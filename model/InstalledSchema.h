#pragma once

#include "platform/xml/SchemaCollection.h"

#include <string>

namespace trelk {

// The profile schema compiled once per process and shared by every profile store: compiling
// it and building its declaration index is about half of a profile load otherwise. A
// collection is read-only once built, so stores on any thread may hold it.
class InstalledSchema {
public:
    // The collection of the schema text (the installed schema file's text): the one already
    // compiled when the text is the same, otherwise compiled now and kept. Throws
    // xml::XmlException when the text is not a schema that compiles (nothing is kept then).
    static xml::SchemaCollection For(const std::string& schemaText);
};

} // namespace trelk
