/*
 * Scripted fake of the CLAP host context-menu extension. A test sets the public switches first,
 * and clap() installs or withholds get_extension, populate and perform as those switches stand at
 * that call. getExtension logs every queried id and hands out the extension only under the id that
 * `offer` picks. populate replays each scripted Row into the plug-in's builder and records the
 * builder's verdicts. perform records its target and action.
 */
#include "fake-context-menu-host.h"

#include <cstring>

#include "support/fake-host.h"

namespace kestrivale::drevani::uitest
{

FakeContextMenuHost::FakeContextMenuHost()
{
    drevani_test::initBareHost(host, this, "context menu test host");
    // can_popup and popup always refuse; only populate and perform can be withheld.
    ext.can_popup = [](const clap_host *) { return false; };
    ext.popup = [](const clap_host *, const clap_context_menu_target *, int32_t, int32_t, int32_t)
    { return false; };
}

const clap_host *FakeContextMenuHost::clap()
{
    // A withheld function is a null pointer, so a later clap() call can restore or remove it
    // again.
    host.get_extension = withGetExtension ? &FakeContextMenuHost::getExtension : nullptr;
    ext.populate = withPopulate ? &FakeContextMenuHost::populate : nullptr;
    ext.perform = withPerform ? &FakeContextMenuHost::perform : nullptr;
    return &host;
}

const void *FakeContextMenuHost::getExtension(const clap_host *h, const char *id)
{
    auto *self = static_cast<FakeContextMenuHost *>(h->host_data);
    // Each id is logged before matching, so tests can check the order in which ids were tried.
    self->queriedIds.emplace_back(id);
    const bool match =
        (self->offer == Offer::current && std::strcmp(id, CLAP_EXT_CONTEXT_MENU) == 0) ||
        (self->offer == Offer::compat && std::strcmp(id, CLAP_EXT_CONTEXT_MENU_COMPAT) == 0);
    return match ? &self->ext : nullptr;
}

bool FakeContextMenuHost::populate(const clap_host *h, const clap_context_menu_target *target,
                                   const clap_context_menu_builder *builder)
{
    auto *self = static_cast<FakeContextMenuHost *>(h->host_data);
    // A null target is stored as kind 99, id 0, a value no real target uses in these tests.
    self->populateTargets.push_back(target ? *target : clap_context_menu_target{99, 0});
    // Seven supports() answers in kind order, kinds 0 to 6, go to `supported`.
    for (clap_context_menu_item_kind_t k = 0; k <= 6; ++k)
        self->supported.push_back(builder->supports(builder, k));

    // All four payloads are built from the same row fields, and the switch picks the one matching
    // the kind. Separators, submenu ends and unknown kinds pass no data.
    for (const auto &row : self->script)
    {
        // nullLabel keeps the payload but gives it a null text, unlike nullData, which passes no
        // payload at all.
        const char *text = row.nullLabel ? nullptr : row.text.c_str();
        clap_context_menu_entry e{text, row.enabled, row.action};
        clap_context_menu_check_entry c{text, row.enabled, row.checked, row.action};
        clap_context_menu_submenu s{text, row.enabled};
        clap_context_menu_item_title t{text, row.enabled};
        const void *data = nullptr;
        switch (row.kind)
        {
        case CLAP_CONTEXT_MENU_ITEM_ENTRY:
            data = &e;
            break;
        case CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY:
            data = &c;
            break;
        case CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU:
            data = &s;
            break;
        case CLAP_CONTEXT_MENU_ITEM_TITLE:
            data = &t;
            break;
        default:
            break;
        }
        // One verdict per row, so `accepted` stays index-aligned with `script`.
        self->accepted.push_back(
            builder->add_item(builder, row.kind, row.nullData ? nullptr : data));
    }
    // The rows are added even when populateSucceeds is false; only the returned result differs.
    return self->populateSucceeds;
}

bool FakeContextMenuHost::perform(const clap_host *h, const clap_context_menu_target *target,
                                  clap_id action)
{
    auto *self = static_cast<FakeContextMenuHost *>(h->host_data);
    self->performed.push_back({target ? target->kind : 99u, target ? target->id : 0u, action});
    // Always reports success, whatever the target or action.
    return true;
}

FakeContextMenuHost::Row entry(std::string label, clap_id action, bool enabled)
{
    // Row's aggregate order is kind, text, enabled, checked, action; the remaining fields keep
    // their defaults.
    return {CLAP_CONTEXT_MENU_ITEM_ENTRY, std::move(label), enabled, false, action};
}

FakeContextMenuHost::Row checkEntry(std::string label, clap_id action, bool checked)
{
    return {CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, std::move(label), true, checked, action};
}

FakeContextMenuHost::Row separator()
{
    // No text; every other field keeps its default.
    return {CLAP_CONTEXT_MENU_ITEM_SEPARATOR, {}};
}

FakeContextMenuHost::Row beginSubmenu(std::string label, bool enabled)
{
    return {CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, std::move(label), enabled};
}

FakeContextMenuHost::Row endSubmenu()
{
    return {CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, {}};
}

FakeContextMenuHost::Row title(std::string text)
{
    return {CLAP_CONTEXT_MENU_ITEM_TITLE, std::move(text)};
}

} // namespace kestrivale::drevani::uitest
