#pragma once

// PatchBase: the parameter list, id map, changed flag and XML state of a
// plug-in's patch, plus the CLAP value and text queries over it. PatchClass
// derives from PatchBase<PatchClass, ParamClass> and provides
//   static constexpr const char *id;          plug-in id written in the state
//   static constexpr uint32_t patchVersion;   version written in the state
//   char name[256];                           zero-terminated patch name
//   float migrateParamValueFromVersion(ParamClass *, float, unsigned int);
//   void migratePatchFromVersion(unsigned int);
// ParamClass has `value` (a float or anything that converts to and from one),
// `meta` (sst::basic_blocks::params::ParamMetaData) and `temposyncValue`.
//
// Messages go to standard error as this header's path, ':', the line number
// and the text, so tools can point at the statement that wrote them; tests
// pin those line numbers, so keep the statements where they are.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include <tinyxml.h>

#include <clap/id.h>
#include <clap/stream.h>

#include "sst/basic-blocks/params/ParamMetaData.h"
#include "sst/plugininfra/bounded_xml.h"
#include "sst/plugininfra/patch-support/state_text.h"

namespace sst::plugininfra::patch_support
{

// Threads: a patch has no lock. Its owner decides which thread writes; the
// holder's `value` type decides whether a concurrent read is safe.
template <typename PatchClass, typename ParamClass> struct PatchBase
{
    bool dirty{false};
    std::vector<ParamClass *> params;
    std::unordered_map<uint32_t, ParamClass *> paramMap;
    std::function<void(PatchClass &)> onResetToInit;

    PatchBase() { paramMap.max_load_factor(1.0f); }
    PatchBase(const PatchBase &) = delete;
    PatchBase &operator=(const PatchBase &) = delete;

    // Every parameter lands in `params`; the map keeps the first of an id.
    void pushSingleParam(ParamClass *p)
    {
        params.push_back(p);
        auto [it, added] = paramMap.emplace(p->meta.id, p);
        if (added)
            return;

        // A duplicate is a fault in the holder's table: name both sides. The
        // map keeps the one registered first, so host queries keep answering
        // for it; the newcomer still sits in `params` and so in the state.
        // Each line is flushed so it survives a crash that follows.
        std::cerr << __FILE__ << ":" << __LINE__ << "Duplicate param id "
                  << std::to_string(p->meta.id) << std::endl;
        std::cerr << __FILE__ << ":" << __LINE__ << " - New Param   : '" << p->meta.name << "'"
                  << std::endl;
        std::cerr << __FILE__ << ":" << __LINE__ << " - Other Param : '" << it->second->meta.name
                  << "'" << std::endl;
    }

    // Defaults everywhere, name "Init", then the owner's hook.
    void resetToInit()
    {
        auto &self = static_cast<PatchClass &>(*this);
        dirty = false;
        for (auto &[id, p] : paramMap)
            p->value = p->meta.defaultVal;
        setName("Init");
        if (onResetToInit)
            onResetToInit(self);
    }

    // Clears the whole name buffer, then keeps at most 255 bytes.
    void setName(const std::string &n)
    {
        auto &self = static_cast<PatchClass &>(*this);
        std::memset(self.name, 0, sizeof(self.name));
        std::memcpy(self.name, n.data(), std::min(n.size(), sizeof(self.name) - 1));
    }

    // One line of XML without declaration: patch{id,version,name} > params > p{id,v}*.
    std::string toState() const
    {
        const auto &self = static_cast<const PatchClass &>(*this);
        TiXmlDocument doc;
        TiXmlElement root("patch");
        root.SetAttribute("id", PatchClass::id);
        root.SetAttribute("version", std::to_string(PatchClass::patchVersion));
        root.SetAttribute("name", std::string(self.name, strnlen(self.name, sizeof(self.name))));

        TiXmlElement paramsEl("params");
        for (const auto *p : params)
        {
            TiXmlElement pEl("p");
            pEl.SetAttribute("id", std::to_string(p->meta.id));
            pEl.SetAttribute("v", state_text::formatValue(static_cast<float>(p->value)));
            paramsEl.InsertEndChild(pEl);
        }
        root.InsertEndChild(paramsEl);
        doc.InsertEndChild(root);

        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        doc.Accept(&printer);
        return printer.Str();
    }

    // Reads a state. A refused text (no patch, wrong id, no version, no
    // params) is reported and returns false with the patch untouched; the
    // caller decides what a failed load means. An accepted one resets the
    // patch first, so parameters the text leaves out take their defaults.
    bool fromState(const std::string &text)
    {
        auto &self = static_cast<PatchClass &>(*this);
        // Everything is checked before anything changes: a refusal leaves the
        // patch as it was. A text that does not parse whole (cut short, say)
        // or is not given to the parser (nested deeper than a state can be,
        // which could overflow the parser's stack) counts as no patch: half
        // a state must not load as a state with defaults for the rest.
        TiXmlDocument doc;
        const bool parsed = xml::parseBounded(doc, text, TIXML_DEFAULT_ENCODING);
        auto *patch = parsed ? doc.FirstChildElement("patch") : nullptr;
        if (!patch)
        {
            std::cerr << __FILE__ << ":" << __LINE__ << "No Patch Element" << std::endl;
            return false;
        }
        if (const auto *id = patch->Attribute("id"); !id || std::strcmp(id, PatchClass::id) != 0)
        {
            std::cerr << __FILE__ << ":" << __LINE__ << "Wrong ID in patch file" << std::endl;
            return false;
        }
        auto version = state_text::parseInteger(patch->Attribute("version"));
        if (!version || *version < INT32_MIN || *version > INT32_MAX)
        {
            std::cerr << __FILE__ << ":" << __LINE__ << "No Version in Patch" << std::endl;
            return false;
        }
        // Hooks take the version unsigned; a negative one wraps, as it was
        // written, and is simply not the current version.
        auto ver = static_cast<unsigned int>(static_cast<int32_t>(*version));

        // The name is taken only once the whole text is known to be a state
        // of ours, together with the values, so a text refused for lacking
        // its params changes nothing either.
        auto *paramsEl = patch->FirstChildElement("params");
        if (!paramsEl)
        {
            std::cerr << __FILE__ << ":" << __LINE__ << "No Params Element" << std::endl;
            return false;
        }

        resetToInit();
        if (const auto *nameAttr = patch->Attribute("name"))
            setName(nameAttr);

        // Entries are applied in document order; an unreadable one is
        // reported and skipped, an unknown id is skipped silently (states of
        // later versions may carry more parameters), and a parameter without
        // an entry keeps the default that the reset gave it. A value that
        // is no finite number ("nan", "inf") counts as unreadable.
        for (auto *pEl = paramsEl->FirstChildElement("p"); pEl; pEl = pEl->NextSiblingElement("p"))
        {
            auto id = state_text::parseInteger(pEl->Attribute("id"));
            auto v = state_text::parseFiniteNumber(pEl->Attribute("v"));
            // Ids are 32-bit; a written -1 names the same id as 4294967295,
            // which is CLAP_INVALID_ID and so never one of ours. Wider
            // numbers do not alias onto real ids: they are unreadable.
            if (id && (*id < INT32_MIN || *id > int64_t{UINT32_MAX}))
                id.reset();
            if (!id || !v)
            {
                // Written without newline or flush: several of these share
                // one line, and the next message ends it.
                std::cerr << __FILE__ << ":" << __LINE__ << " Par missing id or value";
                continue;
            }
            auto it = paramMap.find(static_cast<uint32_t>(*id));
            if (it == paramMap.end())
                continue;
            auto *p = it->second;
            // Limited to the range, integers made whole, so a hand-edited or
            // foreign state holds only values the host could have been told.
            float f = self.migrateParamValueFromVersion(p, static_cast<float>(*v), ver);
            if (std::isfinite(f))
                p->value = p->meta.limitedValue(f);
        }

        if (ver != PatchClass::patchVersion)
            self.migratePatchFromVersion(ver);
        return true;
    }
};

// Largest state the stream reader takes: far above any real patch, low
// enough that a stream without end cannot exhaust memory.
inline constexpr size_t maxStateBytes{size_t{64} << 20};

// Reads the whole stream and hands its text (up to the first zero byte) to
// fromState. False when the stream holds no byte, fails, over-reports or
// exceeds maxStateBytes, or when fromState refuses the text.
template <typename PatchClass> bool inStreamToPatch(const clap_istream *stream, PatchClass &patch)
{
    if (!stream || !stream->read)
        return false;

    constexpr size_t chunk{256};
    std::vector<char> buffer(65536, 0);
    size_t count{0};
    while (true)
    {
        // Every read keeps room for a chunk and one zero byte after the data.
        if (count + chunk + 1 > buffer.size())
        {
            if (buffer.size() * 2 > maxStateBytes)
                return false;
            buffer.resize(buffer.size() * 2, 0);
        }
        auto got = stream->read(stream, buffer.data() + count, chunk);
        if (got < 0 || got > static_cast<int64_t>(chunk))
            return false;
        if (got == 0)
            break;
        count += static_cast<size_t>(got);
    }
    if (count == 0)
        return false;
    buffer[count] = 0;
    return patch.fromState(std::string(buffer.data()));
}

template <typename PatchClass>
bool patchParamsValue(clap_id id, double *value, const PatchClass &patch)
{
    auto it = patch.paramMap.find(id);
    if (it == patch.paramMap.end() || !value)
        return false;
    *value = static_cast<double>(static_cast<float>(it->second->value));
    return true;
}

template <typename ParamClass>
basic_blocks::params::ParamMetaData::FeatureState featureStateFor(const ParamClass &p)
{
    basic_blocks::params::ParamMetaData::FeatureState fs;
    fs.withTemposync(p.temposyncValue && *p.temposyncValue != 0.f);
    return fs;
}

// Copies at most size bytes and always ends display with a zero byte; an
// overlong text is cut to size - 1 bytes. A size of 0 writes nothing.
template <typename PatchClass>
bool patchParamsValueToText(clap_id id, double value, char *display, uint32_t size,
                            const PatchClass &patch)
{
    auto it = patch.paramMap.find(id);
    if (it == patch.paramMap.end() || !display || size == 0)
        return false;
    const auto *p = it->second;
    auto text = p->meta.valueToString(static_cast<float>(value), featureStateFor(*p));
    if (!text)
        return false;
    std::memcpy(display, text->c_str(), std::min<size_t>(text->size() + 1, size));
    display[size - 1] = 0;
    return true;
}

template <typename PatchClass>
bool patchParamsTextToValue(clap_id id, const char *display, double *value, const PatchClass &patch)
{
    auto it = patch.paramMap.find(id);
    if (it == patch.paramMap.end() || !display || !value)
        return false;
    const auto *p = it->second;
    std::string err;
    auto v = p->meta.valueFromString(display, err, featureStateFor(*p));
    if (!v)
        return false;
    *value = static_cast<double>(*v);
    return true;
}

} // namespace sst::plugininfra::patch_support
