/*
 * Takes the overlay through one pass: StartCallAD shows the image and starts its animation,
 * on_step watches for the end, and m_ADEndCallback is then called once. Reaching AD_EndWait hides
 * nothing, so the image stays up until EndCallAD is called. RegisterTemplate builds the object
 * tree and fills the two handles that the other methods check before use.
 */
#include "services/ads_control.h"

#include "base/text_manager.h"
#include "runtime/anim/controller.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

void ADControl::StartCallAD() {
    IsEnableADImage(true);
    if (auto* animator = m_Animator.get()) animator->play(kState, animator->layer_index(kLayer), 0.0f);
    m_Elapsed = 0.0f;
    m_eStep = eAD_STEP::AD_Call;
}

void ADControl::EndCallAD() {
    IsEnableADImage(false);
    m_eStep = eAD_STEP::None;
}

void ADControl::IsEnableADImage(bool isEnable) {
    if (auto* image = m_ADImage.get()) image->set_active(isEnable);
}

void ADControl::on_step(float dt) {
    if (m_eStep != eAD_STEP::AD_Call) return;
    // Counts even while the animator is in charge: if the animator is disabled after 1.0 s, only
    // about 0.2 s of the fallback wait is left.
    m_Elapsed += dt;
    bool played = false;
    auto* animator = m_Animator.get();
    if (animator && animator->active_and_enabled()) {
        const int layer = animator->layer_index(kLayer);
        const rt::AnimatorStateInfo info = animator->current_state(layer < 0 ? 0 : layer);
        // The state name is tested too, so that the progress of some other state does not end the
        // call.
        played = info.is_name(kState) && info.normalized_time > 1.0f;
    } else {
        // Without its animation the overlay still hands over, so the interstitial is not held up.
        played = m_Elapsed > kFallbackSeconds;
    }
    if (!played) return;
    // The step changes before the callback, so a StartCallAD or EndCallAD made inside it is not
    // overwritten.
    m_eStep = eAD_STEP::AD_EndWait;
    if (m_ADEndCallback) {
        // A copy is called, so the callback may replace or clear m_ADEndCallback while it runs.
        const auto callback = m_ADEndCallback;
        callback();
    }
}

void ADControl::expose(rt::Exposed& out) const {
    static const char* const names[] = {"None", "AD_Call", "AD_EndWait"};
    out.add("m_eStep", names[static_cast<int>(m_eStep)]);
}

void ADControl::RegisterTemplate(rt::World& world) {
    if (world.templates().has(kTemplateName)) return;
    world.templates().add(kTemplateName, [](rt::World& w, rt::Object* parent) -> rt::Object* {
        rt::Object* root = parent ? parent->create_child(kTemplateName) : w.create(kTemplateName);
        root->add<rt::Canvas>()->sorting_order = 32500;
        auto* control = root->add<ADControl>();
        rt::Object* image = root->create_child("Img_AD");
        auto* card = image->add<rt::UiImage>();
        card->color = rt::Color::rgb(0x5b3f3c);
        card->raycast_target = false;
        card->rect()->size = {520, 150};
        rt::Object* fill = image->create_child("Fill");
        auto* inner = fill->add<rt::UiImage>();
        inner->color = rt::Color::rgb(0xfff8ef);
        inner->raycast_target = false;
        inner->rect()->size = {508, 138};
        rt::Object* label = image->create_child("Text");
        auto* text = label->add<rt::UiText>(TextManager::Text(TextData_SCT::ID::AWAKE_15), 38.0f);
        text->color = rt::Color::rgb(0x5b3f3c);
        text->raycast_target = false;
        text->rect()->size = {500, 130};
        // One gentle pop that plays once.
        auto clip = std::make_shared<rt::AnimationClip>("ani_10_00_Img_AD", 1.0f, false);
        // The path is relative to the animator's object, so it must match the name of the child
        // created above. The scale overshoots to 1.08 at 0.25 s, settles at 0.4 s and then holds,
        // which keeps the text readable until the clip ends at 1 s.
        clip->curve("Img_AD", rt::AnimProperty::ScaleX, {{0.0f, 0.6f}, {0.25f, 1.08f}, {0.4f, 1.0f}, {1.0f, 1.0f}});
        clip->curve("Img_AD", rt::AnimProperty::ScaleY, {{0.0f, 0.6f}, {0.25f, 1.08f}, {0.4f, 1.0f}, {1.0f, 1.0f}});
        auto controller = rt::AnimatorController::Builder().layer(kLayer).state("ani_10_00_Img_AD", clip).build();
        auto* animator = root->add<rt::Animator>(controller);
        control->m_ADImage = image;
        control->m_Animator = animator;
        image->set_active(false);
        return root;
    });
}
