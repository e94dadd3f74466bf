#pragma once
// The step scenes of the storyboard "SwiperWizard" and the segues between them. Registered
// once at start-up; call again after a test removed the storyboard.
namespace wizard_steps {
void registerSwiperWizardScenes();
}
