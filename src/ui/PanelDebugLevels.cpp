/*
 * Adds an action to the debug console that opens a paged level picker, and turns a press in it
 * into a level change. OnStartup registers the action, which leads to OpenPicker. Awake wires the
 * buttons and page callbacks; mBtnLast and mBtnNext only move DebugLevelPages, whose OnPageChanged
 * then refreshes the page label. A chosen level goes through ChooseLevel to DebugOptions.
 */
#include "ui/PanelDebugLevels.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/debug/DebugConsole.h"
#include "engine/ui/RectTransform.h"
#include "ui/DebugOptions.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

void PanelDebugLevels::OnStartup() {
    engine::DebugOptionRegistry* registry = engine::DebugConsole::Registry();
    if (!registry) {
        engine::Log::Error("PanelDebugLevels: the debug console is not started");
        return;
    }
    // The action drops OpenPicker's bool, so a failure shows only in the log.
    registry->Register({kGroupName, {engine::DebugOption::Action(kOpenLabel, [] { OpenPicker(); })}, nullptr});
}

bool PanelDebugLevels::OpenPicker() {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->GetUI<PanelDebugLevels>()) {
        engine::Log::Error("PanelDebugLevels: no game screen to pick a level on");
        return false;
    }
    ui->OpenUI<PanelDebugLevels>();
    return true;
}

void PanelDebugLevels::Awake() {
    engine::Ref<PanelDebugLevels> self(this);
    UIUtils::BindBtn(
        mBtnClose.Get(),
        [self] {
            if (self) self->Close();
        },
        AudioClipType::None);
    UIUtils::BindBtn(
        mBtnLast.Get(),
        [self] {
            if (self && self->mPages) self->mPages->LastPage();
        },
        AudioClipType::None);
    UIUtils::BindBtn(
        mBtnNext.Get(),
        [self] {
            if (self && self->mPages) self->mPages->NextPage();
        },
        AudioClipType::None);
    if (DebugLevelPages* pages = mPages.Get()) {
        pages->OnPageChanged = [self](int pPage) {
            if (self) self->ShowPage(pPage);
        };
        pages->DelChooseLevel = [self](int pLevel) {
            if (self) self->ChooseLevel(pLevel);
        };
    }
}

void PanelDebugLevels::OnOpen() {
    DebugLevelPages* pages = mPages.Get();
    if (!pages) return;
    // Loading comes first, since the dots and the current page below are read from the same pages
    // object.
    pages->LoadData();
    // The dots in one centred row.
    if (PageSpot* spots = pages->mSpotView.Get()) {
        const auto& dots = spots->Spots();
        // Centres the row on x = 0: three dots start at -0.5 * 2 * 56 = -56 and land on -56, 0 and
        // 56.
        float first = -0.5f * static_cast<float>(spots->SpotCount() - 1) * kSpotSpacing;
        for (int i = 0; i < spots->SpotCount() && i < static_cast<int>(dots.size()); ++i)
            if (dots[i]) engine::RectTransform::Of(dots[i].Get())->SetAnchoredPosition({first + i * kSpotSpacing, 0});
    }
    ShowPage(pages->CurrentPageIndex());
}

void PanelDebugLevels::ShowPage(int pPage) {
    int pages = mPages ? mPages->PageCount() : 0;
    // Pages count from 0 but read from 1: page 0 of 3 shows "1 / 3", and with no pages the label
    // is emptied.
    if (auto* label = mTxtPage.Get())
        label->SetText(pages > 0 ? std::to_string(pPage + 1) + " / " + std::to_string(pages) : std::string());
}

void PanelDebugLevels::ChooseLevel(int pLevel) {
    Close();
    DebugOptions::Current().SetLevel(pLevel);
}
