#pragma once

/*
 * User defaults: a few per-user choices kept in one small XML file, shared by
 * every editor window of every plug-in instance.
 *
 * Provider<E, n> stores values for the n keys 0 .. n-1 of the enumeration E;
 * the caller supplies the key names. The file is read when the provider is
 * built and again (forced) before every store, so a value written meanwhile
 * by another provider on the same file survives; the last writer's view of
 * every key wins. A store replaces the file through files::replaceFileContents:
 * a crash mid-write leaves the old file whole, the file keeps its permission
 * bits, and a file that is a symbolic link stays one, its target rewritten.
 *
 * Errors go to the reporter as (message, title); nothing throws out of here.
 * Threads: one thread (the GUI's) uses a provider; there is no lock.
 */

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <unordered_map>

#include <tinyxml.h>

#include "sst/plugininfra/bounded_xml.h"
#include "sst/plugininfra/replace_file.h"

namespace sst::plugininfra::defaults
{

template <typename E> struct UserDefaultValue
{
    enum ValueType : int32_t
    {
        ud_string = 1,
        ud_int = 2,
        ud_pair = 3
    };

    ValueType type{ud_string};
    std::string keystring;
    E key{};
    std::string value;
    int32_t firstValue{0};
    int32_t secondValue{0};
};

namespace detail
{
// Decimal integer with leading blanks skipped and trailing text ignored;
// false when there are no digits or the number does not fit an int.
inline bool parseLeadingInt(const char *text, int &out)
{
    if (text == nullptr)
        return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Attribute text for the file. Integers pass unchanged; a text holding a
// quote or an ampersand would otherwise make the whole file unreadable and
// lose every stored default with it.
inline std::string xmlEscape(const std::string &s)
{
    std::string r;
    r.reserve(s.size());
    for (char c : s)
    {
        switch (c)
        {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        default:
            r += c;
        }
    }
    return r;
}
} // namespace detail

template <typename E, size_t n> class Provider
{
  public:
    using Value = UserDefaultValue<E>;
    using ValueType = typename Value::ValueType;
    using keyName_t = std::function<std::string(E)>;
    using reporter_t = std::function<void(const std::string &message, const std::string &title)>;

    Provider(const std::filesystem::path &folder, const std::string &productName,
             keyName_t keyToName, reporter_t errorReporter)
        : userPath(folder), productName(productName), keyToString(std::move(keyToName)),
          reporter(std::move(errorReporter))
    {
        defaultsFile = userPath / (productName + "UserDefaults.xml");
        initMaps();
        readDefaultsFile(false);
    }

    int getUserDefaultValue(const E &key, int valueIfMissing, bool potentiallyRead = true)
    {
        if (potentiallyRead)
            readDefaultsFile(false);
        auto it = values.find(key);
        if (it == values.end() || it->second.type != Value::ud_int)
            return valueIfMissing;
        int result{0};
        if (!detail::parseLeadingInt(it->second.value.c_str(), result))
            return valueIfMissing;
        return result;
    }

    std::string getUserDefaultValue(const E &key, const std::string &valueIfMissing,
                                    bool potentiallyRead = true)
    {
        if (potentiallyRead)
            readDefaultsFile(false);
        auto it = values.find(key);
        if (it == values.end() || it->second.type != Value::ud_string)
            return valueIfMissing;
        return it->second.value;
    }

    bool updateUserDefaultValue(const E &key, int value)
    {
        return storeUserDefaultValue(key, std::to_string(value), Value::ud_int);
    }

    bool updateUserDefaultValue(const E &key, const std::string &value)
    {
        return storeUserDefaultValue(key, value, Value::ud_string);
    }

    bool storeUserDefaultValue(const E &key, const std::string &value, ValueType type)
    {
        // Without a folder the file name alone would land in whatever the
        // process's working folder happens to be.
        if (userPath.empty())
        {
            report("No folder for the user defaults file.", "UserDefaults");
            return false;
        }
        try
        {
            readDefaultsFile(true);
            std::filesystem::create_directories(userPath);
            Value v;
            v.type = type;
            v.keystring = nameOf(key);
            v.key = key;
            v.value = value;
            values[key] = v;
            return streamDefaultsFile();
        }
        catch (const std::exception &e)
        {
            report(e.what(), "UserDefaults");
        }
        return false;
    }

    void readDefaultsFile(bool forceRead)
    {
        if (haveReadDefaultsFile && !forceRead)
            return;
        initMaps();
        values.clear();
        if (userPath.empty())
            return;

        std::error_code ec;
        if (!std::filesystem::is_regular_file(defaultsFile, ec))
            return;

        // Unreadable, not XML or nested deeper than a defaults file can be:
        // treated as holding no defaults, as a file without a "defaults"
        // element is, and left alone until the next store replaces it.
        std::string text;
        {
            std::ifstream in(defaultsFile, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            text = bytes.str();
        }
        TiXmlDocument doc;
        if (!xml::parseBounded(doc, text, TIXML_ENCODING_UTF8))
        {
            haveReadDefaultsFile = true;
            return;
        }
        auto *root = doc.FirstChild("defaults");
        auto *el = root ? root->ToElement() : nullptr;
        if (el == nullptr)
        {
            haveReadDefaultsFile = true;
            return;
        }

        const char *version = el->Attribute("version");
        if (version == nullptr || std::string(version) != "1")
        {
            report("This version of " + productName +
                       " reads only version 1 defaults. Your user defaults version is " +
                       (version ? std::string(version) : std::string()) +
                       ". Defaults will be ignored!",
                   "File Version Error");
            return;
        }

        for (auto *d = el->FirstChildElement("default"); d; d = d->NextSiblingElement("default"))
        {
            int type{0};
            const char *keyText = d->Attribute("key");
            if (keyText == nullptr || !detail::parseLeadingInt(d->Attribute("type"), type))
                continue;
            auto k = stringToKey.find(keyText);
            if (k == stringToKey.end())
                continue;

            Value v;
            v.type = static_cast<ValueType>(type);
            v.keystring = keyText;
            v.key = k->second;
            if (type == Value::ud_pair)
            {
                if (!detail::parseLeadingInt(d->Attribute("firstvalue"), v.firstValue) ||
                    !detail::parseLeadingInt(d->Attribute("secondvalue"), v.secondValue))
                    continue;
            }
            else
            {
                const char *val = d->Attribute("value");
                if (val == nullptr)
                    continue;
                v.value = val;
            }
            values[v.key] = v;
        }
        haveReadDefaultsFile = true;
    }

    bool streamDefaultsFile()
    {
        std::ostringstream oss;
        oss << "<?xml version = \"1.0\" encoding = \"UTF-8\" ?>\n"
            << "<!-- User Defaults for " << productName << " -->\n"
            << "<defaults version=\"1\">\n";
        for (size_t i = 0; i < n; ++i)
        {
            auto it = values.find(static_cast<E>(i));
            if (it == values.end())
                continue;
            const auto &v = it->second;
            if (v.type == Value::ud_pair)
                oss << "  <default key=\"" << v.keystring << "\" firstvalue=\"" << v.firstValue
                    << "\" secondvalue=\"" << v.secondValue << "\" type=\""
                    << static_cast<int>(v.type) << "\"/>\n";
            else
                oss << "  <default key=\"" << v.keystring << "\" value=\""
                    << detail::xmlEscape(v.value) << "\" type=\"" << static_cast<int>(v.type)
                    << "\"/>\n";
        }
        oss << "</defaults>\n";
        const auto result = files::replaceFileContents(defaultsFile, oss.str());
        const auto name = "'" + defaultsFile.string() + "'";
        switch (result.step)
        {
        case files::ReplaceStep::Done:
            return true;
        case files::ReplaceStep::Create:
            report("Unable to open defaults file " + name + " for writing.", "Defaults Not Saved");
            break;
        case files::ReplaceStep::Write:
            report("Unable to write defaults file " + name + ".", "Defaults Not Saved");
            break;
        case files::ReplaceStep::Resolve:
        case files::ReplaceStep::Rename:
            report("Unable to replace defaults file " + name + ": " + result.error.message(),
                   "Defaults Not Saved");
            break;
        }
        return false;
    }

    void initMaps()
    {
        if (!keyToStringMap.empty())
            return;
        for (size_t i = 0; i < n; ++i)
        {
            auto k = static_cast<E>(i);
            auto s = keyToString ? keyToString(k) : std::string();
            keyToStringMap[k] = s;
            stringToKey[s] = k;
        }
    }

    const std::filesystem::path &getDefaultsFile() const { return defaultsFile; }

  private:
    void report(const std::string &message, const std::string &title)
    {
        if (reporter)
            reporter(message, title);
    }

    std::string nameOf(const E &key)
    {
        auto it = keyToStringMap.find(key);
        return it == keyToStringMap.end() ? std::string() : it->second;
    }

    std::filesystem::path userPath;
    std::string productName;
    std::filesystem::path defaultsFile;
    keyName_t keyToString;
    reporter_t reporter;
    std::map<E, std::string> keyToStringMap;
    std::map<std::string, E> stringToKey;
    std::map<E, Value> values;
    bool haveReadDefaultsFile{false};
};

} // namespace sst::plugininfra::defaults
