#pragma once

// A bare clap_host that offers the context-menu extension and adds a scripted
// list of rows when asked to populate. It records what it was asked for, how
// the builder answered each row, and every perform call. Each part of the
// extension can be withheld to play a careless host.

#include <string>
#include <vector>

#include <clap/ext/context-menu.h>
#include <clap/host.h>

namespace kestrivale::drevani::uitest
{

class FakeContextMenuHost
{
  public:
    enum class Offer
    {
        current, // under "clap.context-menu/1"
        compat,  // only under the draft id older hosts use
        none
    };

    // One add_item call. `text` goes into the label or title.
    struct Row
    {
        clap_context_menu_item_kind_t kind;
        std::string text;
        bool enabled{true};
        bool checked{false};
        clap_id action{0};
        bool nullData{false};  // pass no item data at all
        bool nullLabel{false}; // pass item data whose text is null
    };

    struct Performed
    {
        uint32_t targetKind;
        clap_id targetId;
        clap_id action;
    };

    FakeContextMenuHost();
    FakeContextMenuHost(const FakeContextMenuHost &) = delete;
    FakeContextMenuHost &operator=(const FakeContextMenuHost &) = delete;

    // The host as a plug-in sees it, with the extension set up as the
    // switches below say at this moment.
    const clap_host *clap();

    std::vector<Row> script;
    Offer offer{Offer::current};
    bool withGetExtension{true};
    bool withPopulate{true};
    bool withPerform{true};
    bool populateSucceeds{true};

    std::vector<std::string> queriedIds;
    std::vector<clap_context_menu_target> populateTargets; // {kind, id}; kind 99 for a null target
    std::vector<bool> accepted;                            // add_item's answer per scripted row
    std::vector<bool> supported;                           // supports() for kinds 0 .. 6
    std::vector<Performed> performed;

  private:
    static const void *getExtension(const clap_host *h, const char *id);
    static bool populate(const clap_host *h, const clap_context_menu_target *target,
                         const clap_context_menu_builder *builder);
    static bool perform(const clap_host *h, const clap_context_menu_target *target, clap_id action);

    clap_host host{};
    clap_host_context_menu ext{};
};

// Shorthands for scripts.
FakeContextMenuHost::Row entry(std::string label, clap_id action, bool enabled = true);
FakeContextMenuHost::Row checkEntry(std::string label, clap_id action, bool checked);
FakeContextMenuHost::Row separator();
FakeContextMenuHost::Row beginSubmenu(std::string label, bool enabled = true);
FakeContextMenuHost::Row endSubmenu();
FakeContextMenuHost::Row title(std::string text);

} // namespace kestrivale::drevani::uitest
