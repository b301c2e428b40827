-- Show and hide animations of the popups: each is a list of steps played in order.
-- Positions are screen fractions of the popup's top-left corner; a step without them
-- stays where the popup stands.
StartAnimations = { "FadeIn", "FadeInSlow" }
EndAnimations = { "FadeOut" }

FadeIn = {
	{ Duration = 0.25, XFade = { 0, 1 } },
}

FadeInSlow = {
	{ Duration = 0.4, XFade = { 0, 1 } },
}

FadeOut = {
	{ Duration = 0.2, XFade = { 1, 0 } },
}
