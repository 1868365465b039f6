#pragma once

#include <unordered_set>
#include <vector>

namespace sst::jucegui::data
{

// Widgets that show a data source listen to it; when the source goes away
// first, each listener hears of it and must drop its pointer. Message thread.
template <typename T> struct WithDataListener
{
    struct DataListener
    {
        virtual ~DataListener() = default;
        virtual void dataChanged() = 0;
        virtual void sourceVanished(T *) = 0;
    };

    virtual ~WithDataListener()
    {
        // Copied first: a listener may remove itself while it is told.
        auto gui = std::vector<DataListener *>(guiListeners.begin(), guiListeners.end());
        auto model = std::vector<DataListener *>(modelListeners.begin(), modelListeners.end());
        guiListeners.clear();
        modelListeners.clear();
        for (auto *l : gui)
            l->sourceVanished(static_cast<T *>(this));
        for (auto *l : model)
            l->sourceVanished(static_cast<T *>(this));
    }

    void addGUIDataListener(DataListener *l) { guiListeners.insert(l); }
    void removeGUIDataListener(DataListener *l) { guiListeners.erase(l); }
    void addModelDataListener(DataListener *l) { modelListeners.insert(l); }
    void removeModelDataListener(DataListener *l) { modelListeners.erase(l); }

    void notifyGUIListeners()
    {
        auto copy = std::vector<DataListener *>(guiListeners.begin(), guiListeners.end());
        for (auto *l : copy)
            l->dataChanged();
    }
    void notifyModelListeners()
    {
        auto copy = std::vector<DataListener *>(modelListeners.begin(), modelListeners.end());
        for (auto *l : copy)
            l->dataChanged();
    }

  protected:
    std::unordered_set<DataListener *> guiListeners, modelListeners;
};

} // namespace sst::jucegui::data
