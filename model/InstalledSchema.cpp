#include "model/InstalledSchema.h"

#include "model/ProfileFormat.h"
#include "platform/xml/Document.h"

#include <mutex>
#include <optional>

namespace trelk {

namespace {

struct Compiled {
    std::mutex mutex;
    std::string text;
    std::optional<xml::SchemaCollection> schemas;
};

Compiled& Cache()
{
    // Never destroyed: the XML library may be cleaned up at exit before static objects go,
    // and a compiled schema must not be freed after that.
    static Compiled* compiled = new Compiled;
    return *compiled;
}

} // namespace

xml::SchemaCollection InstalledSchema::For(const std::string& schemaText)
{
    Compiled& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.schemas || cache.text != schemaText) {
        // A schema text that does not parse leaves an empty document, which the collection
        // refuses as a platform error.
        xml::Document schemaDocument;
        schemaDocument.LoadXml(schemaText);
        xml::SchemaCollection schemas;
        schemas.Add(format::kProfileNamespace, schemaDocument);
        cache.schemas = std::move(schemas);
        cache.text = schemaText;
    }
    return *cache.schemas;
}

} // namespace trelk
