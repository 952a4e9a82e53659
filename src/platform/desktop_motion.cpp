/*
 * Reads one boolean desktop switch through GSettings and turns it round into a wish for less
 * motion. Both constructors go through OpenSettings, which yields an object only when the schema
 * exists and holds the key as a boolean. Otherwise the handle stays null and the query answers
 * false.
 */
#include "platform/desktop_motion.h"

#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

namespace rt {

namespace {

// The settings of the schema when it has the key, else nullptr. Looked up first: asking GSettings
// for a schema it does not have ends the program.
GSettings* OpenSettings(GSettingsSchemaSource* source, GSettingsBackend* backend) {
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, DesktopMotionQuery::kSchema, TRUE);
    if (!schema) return nullptr;
    GSettings* settings = nullptr;
    if (g_settings_schema_has_key(schema, DesktopMotionQuery::kKey)) {
        GSettingsSchemaKey* key = g_settings_schema_get_key(schema, DesktopMotionQuery::kKey);
        // A key of another type counts as missing, because g_settings_get_boolean in
        // reduced_motion() may only be used on a boolean key.
        const bool boolean = g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_BOOLEAN);
        g_settings_schema_key_unref(key);
        if (boolean) settings = g_settings_new_full(schema, backend, nullptr);
    }
    g_settings_schema_unref(schema);
    return settings;
}

}  // namespace

DesktopMotionQuery::DesktopMotionQuery() {
    settings_ = OpenSettings(g_settings_schema_source_get_default(), nullptr);
}

DesktopMotionQuery::DesktopMotionQuery(const std::string& schema_dir) {
    // The null parent keeps the recursive lookup in OpenSettings from falling back to the system's
    // schemas.
    GSettingsSchemaSource* source =
        g_settings_schema_source_new_from_directory(schema_dir.c_str(), nullptr, FALSE, nullptr);
    if (!source) return;
    GSettingsBackend* backend = g_memory_settings_backend_new();
    settings_ = OpenSettings(source, backend);
    // The settings object holds its own reference to the backend, so the local one is dropped even
    // when OpenSettings returned nullptr.
    g_object_unref(backend);
    g_settings_schema_source_unref(source);
}

DesktopMotionQuery::~DesktopMotionQuery() {
    if (settings_) g_object_unref(static_cast<GSettings*>(settings_));
}

bool DesktopMotionQuery::reduced_motion() const {
    if (!settings_) return false;
    return !g_settings_get_boolean(static_cast<GSettings*>(settings_), kKey);
}

}  // namespace rt
