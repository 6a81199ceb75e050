/*
 * Lists the interface's component classes for engine::ComponentRegistry, one Register call for
 * each. It creates no components itself. The class is the only thing passed, as a template
 * argument, which is why the class headers are included above; a new component needs both its
 * include and its own line in the function.
 */
#include "ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "ui/DebugLevelPages.h"
#include "ui/DebugLongPress.h"
#include "ui/HUDBase.h"
#include "ui/LevelSpot.h"
#include "ui/MMOBtns.h"
#include "ui/MMOLevelBar.h"
#include "ui/MMOLevelSpot.h"
#include "ui/MultipleRoller.h"
#include "ui/PageSpot.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelDebugLevels.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelSettings.h"
#include "ui/PanelSpecialLevel.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"
#include "ui/ScrollView.h"
#include "ui/UIManager.h"
#include "ui/widgets/Hole.h"
#include "ui/widgets/HoleImage.h"
#include "ui/widgets/ImageFrameAni.h"
#include "ui/widgets/LangImage.h"
#include "ui/widgets/LangText.h"
#include "ui/widgets/ResBar.h"
#include "ui/widgets/ResShower.h"
#include "ui/widgets/UIButtonAni.h"
#include "ui/widgets/UIButtonSound.h"
#include "ui/widgets/UIPopIn.h"
#include "ui/widgets/UIToggleSwap.h"
#include "ui/widgets/WExpander.h"
#include "ui/widgets/XAdaptor.h"

// A class left out here still compiles, so the omission shows only when something asks the
// registry for it.
void RegisterUiComponents() {
    using engine::ComponentRegistry;
    // Panels and their manager.
    ComponentRegistry::Register<UIManager>();
    ComponentRegistry::Register<PanelGame>();
    ComponentRegistry::Register<PanelTopBar>();
    ComponentRegistry::Register<PanelBuyNoAds>();
    ComponentRegistry::Register<PanelLoading>();
    ComponentRegistry::Register<PanelSettings>();
    ComponentRegistry::Register<PanelSpecialLevel>();
    ComponentRegistry::Register<PanelTips>();
    // Localisation and the level bar.
    ComponentRegistry::Register<LangText>();
    ComponentRegistry::Register<LangImage>();
    ComponentRegistry::Register<MMOLevelBar>();
    // The game screen's parts.
    ComponentRegistry::Register<MMOLevelSpot>();
    ComponentRegistry::Register<LevelSpot>();
    ComponentRegistry::Register<MMOBtns>();
    // ResultPart refers to a MultipleRoller and PanelTopBar to a ResShower, so those classes need
    // their lines here as well. The function should have run to its end before a scene with these
    // parts is loaded.
    ComponentRegistry::Register<ResultPart>();
    ComponentRegistry::Register<MultipleRoller>();
    ComponentRegistry::Register<ResShower>();
    ComponentRegistry::Register<ResBar>();
    // Small widgets.
    ComponentRegistry::Register<UIToggleSwap>();
    ComponentRegistry::Register<UIButtonAni>();
    ComponentRegistry::Register<UIButtonSound>();
    ComponentRegistry::Register<UIPopIn>();
    ComponentRegistry::Register<ImageFrameAni>();
    ComponentRegistry::Register<WExpander>();
    ComponentRegistry::Register<XAdaptor>();
    // An overlay with a hole takes both classes: Hole is the mask that lets touches through, and
    // HoleImage the picture drawn outside that mask.
    ComponentRegistry::Register<Hole>();
    ComponentRegistry::Register<HoleImage>();
    ComponentRegistry::Register<HUDBase>();
    // The debug level picker and the long press that opens the debug console.
    ComponentRegistry::Register<PanelDebugLevels>();
    ComponentRegistry::Register<DebugLevelPages>();
    // No include above bears this class's name; its declaration comes in through one of the
    // others.
    ComponentRegistry::Register<DebugLevelCell>();
    // Listed with the debug picker, though nothing in its own code depends on it.
    ComponentRegistry::Register<ScrollView>();
    ComponentRegistry::Register<PageSpot>();
    ComponentRegistry::Register<DebugLongPress>();
}
