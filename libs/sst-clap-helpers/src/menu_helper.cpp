#include "sst/clap_juce_shim/menu_helper.h"

#include <functional>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace sst::clap_juce_shim
{
namespace
{

// Sub-menus nested deeper than this are refused with their rows: nobody can
// steer through more levels than that, and JUCE frees nested menus
// recursively, so a host nesting without end would exhaust the stack.
constexpr size_t kMaxSubmenuDepth = 16;

// Collects what the host adds during one populate call. The builder the host
// sees points back here, so this object stays where it was made.
// Threads: main thread, inside populateMenuForClapParam only.
class HostMenuBuilder
{
  public:
    HostMenuBuilder(const clap_host *host, const clap_host_context_menu *ext,
                    clap_context_menu_target_t target)
        : host(host), ext(ext), target(target)
    {
        clapBuilder.ctx = this;
        clapBuilder.add_item = &addItemCallback;
        clapBuilder.supports = &supportsCallback;
    }
    HostMenuBuilder(const HostMenuBuilder &) = delete;
    HostMenuBuilder &operator=(const HostMenuBuilder &) = delete;

    const clap_context_menu_builder *builder() const { return &clapBuilder; }

    // The rows built, with any sub-menu the host left open closed where it
    // stands, so nothing the host added is lost.
    juce::PopupMenu finish()
    {
        while (!open.empty())
            closeSubmenu();
        return std::move(root);
    }

  private:
    struct OpenSubmenu
    {
        juce::PopupMenu menu;
        juce::String label;
        bool enabled;
    };

    static bool addItemCallback(const clap_context_menu_builder *b,
                                clap_context_menu_item_kind_t kind, const void *data)
    {
        if (b == nullptr || b->ctx == nullptr)
            return false;
        // Nothing may unwind through the host's C frames.
        try
        {
            return static_cast<HostMenuBuilder *>(b->ctx)->add(kind, data);
        }
        catch (...)
        {
            return false;
        }
    }

    static bool supportsCallback(const clap_context_menu_builder *,
                                 clap_context_menu_item_kind_t kind)
    {
        return kind <= static_cast<clap_context_menu_item_kind_t>(CLAP_CONTEXT_MENU_ITEM_TITLE);
    }

    bool add(clap_context_menu_item_kind_t kind, const void *data)
    {
        // Inside a refused sub-menu only its nesting is followed, so the
        // host's matching end does not close one of ours.
        if (refusedDepth > 0)
        {
            if (kind == CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU)
                ++refusedDepth;
            else if (kind == CLAP_CONTEXT_MENU_ITEM_END_SUBMENU)
                --refusedDepth;
            return false;
        }

        switch (kind)
        {
        case CLAP_CONTEXT_MENU_ITEM_ENTRY:
        {
            auto *e = static_cast<const clap_context_menu_entry *>(data);
            if (e == nullptr || e->label == nullptr)
                return false;
            addEntry(e->label, e->is_enabled, false, e->action_id);
            return true;
        }
        case CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY:
        {
            auto *e = static_cast<const clap_context_menu_check_entry *>(data);
            if (e == nullptr || e->label == nullptr)
                return false;
            addEntry(e->label, e->is_enabled, e->is_checked, e->action_id);
            return true;
        }
        case CLAP_CONTEXT_MENU_ITEM_SEPARATOR:
            current().addSeparator();
            return true;
        case CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU:
        {
            auto *s = static_cast<const clap_context_menu_submenu *>(data);
            if (s == nullptr || s->label == nullptr || open.size() >= kMaxSubmenuDepth)
            {
                ++refusedDepth;
                return false;
            }
            open.push_back({juce::PopupMenu(), juce::String::fromUTF8(s->label), s->is_enabled});
            return true;
        }
        case CLAP_CONTEXT_MENU_ITEM_END_SUBMENU:
            if (open.empty())
                return false;
            closeSubmenu();
            return true;
        case CLAP_CONTEXT_MENU_ITEM_TITLE:
        {
            auto *t = static_cast<const clap_context_menu_item_title *>(data);
            if (t == nullptr || t->title == nullptr)
                return false;
            juce::PopupMenu::Item item(juce::String::fromUTF8(t->title));
            item.itemID = 0;
            item.isSectionHeader = true;
            item.isEnabled = t->is_enabled;
            current().addItem(std::move(item));
            return true;
        }
        default:
            return false;
        }
    }

    void addEntry(const char *label, bool enabled, bool ticked, clap_id actionId)
    {
        // Item(text) carries the result id -1: the action alone answers a pick.
        juce::PopupMenu::Item item(juce::String::fromUTF8(label));
        item.setEnabled(enabled).setTicked(ticked).setAction(performer(actionId));
        current().addItem(std::move(item));
    }

    // JUCE runs a picked row's action later from the message loop, after
    // this builder is gone: it holds copies of everything it needs.
    std::function<void()> performer(clap_id actionId) const
    {
        return [host = host, ext = ext, target = target, actionId]
        {
            if (ext->perform != nullptr)
                ext->perform(host, &target, actionId);
        };
    }

    juce::PopupMenu &current() { return open.empty() ? root : open.back().menu; }

    void closeSubmenu()
    {
        auto sub = std::move(open.back());
        open.pop_back();
        current().addSubMenu(sub.label, std::move(sub.menu), sub.enabled);
    }

    const clap_host *host;
    const clap_host_context_menu *ext;
    clap_context_menu_target_t target;
    clap_context_menu_builder clapBuilder{};
    juce::PopupMenu root;
    std::vector<OpenSubmenu> open; // begun and not yet ended, outermost first
    int refusedDepth{0};           // refused sub-menus not yet ended
};

} // namespace

const clap_host_context_menu *hostContextMenu(const clap_host *host)
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    for (const char *id : {CLAP_EXT_CONTEXT_MENU, CLAP_EXT_CONTEXT_MENU_COMPAT})
    {
        auto *ext = static_cast<const clap_host_context_menu *>(host->get_extension(host, id));
        // Rows that nobody can run would only mislead: both calls are needed.
        if (ext != nullptr && ext->populate != nullptr && ext->perform != nullptr)
            return ext;
    }
    return nullptr;
}

void populateMenuForClapParam(juce::PopupMenu &menu, clap_id paramId, const clap_host *host)
{
    auto *ext = hostContextMenu(host);
    if (ext == nullptr)
        return;

    const clap_context_menu_target target{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, paramId};
    HostMenuBuilder builder(host, ext, target);
    // A failed populate may have stopped halfway: its rows are left out.
    if (!ext->populate(host, &target, builder.builder()))
        return;

    auto rows = builder.finish();
    if (rows.getNumItems() == 0)
        return;

    // Sets the host's rows apart from the plug-in's; JUCE adds no separator
    // to an empty menu or after another one.
    menu.addSeparator();
    for (juce::PopupMenu::MenuItemIterator it(rows); it.next();)
    {
        auto &item = it.getItem();
        if (item.isSeparator)
            menu.addSeparator();
        else
            menu.addItem(std::move(item));
    }
}

} // namespace sst::clap_juce_shim
