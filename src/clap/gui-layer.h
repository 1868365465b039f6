#pragma once

// Which GUI the plug-in offers. The plug-in object derives from GuiLayer,
// which answers the host's GUI extension and the two event-loop hooks a
// windowing toolkit needs on Linux: EditorHosting (the JUCE editor) when the
// editor is built, else NoEditor, which offers no "clap.gui" at all, so hosts
// never see a half-built one.
//
// Both take the plug-in's engine once it exists (attachEngine) and let go of
// any editor before it goes (closeEditor).

#ifndef DREVANI_WITH_EDITOR
#error "DREVANI_WITH_EDITOR must be 0 or 1 wherever the plug-in class is seen"
#endif

#if DREVANI_WITH_EDITOR
#include "editor-hosting.h"
#else
#include "no-editor.h"
#endif

namespace kestrivale::drevani::clapimpl
{

#if DREVANI_WITH_EDITOR
using GuiLayer = EditorHosting;
#else
using GuiLayer = NoEditor;
#endif

} // namespace kestrivale::drevani::clapimpl
