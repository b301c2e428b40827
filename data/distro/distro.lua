-- Boot pages, shown in order before the game starts. A key or a click skips a page.
Pages =
{
	{ Image = "distro/splash.png", StayTime = 2.5, FadeIn = 1.0, FadeOut = 1.0 },
	{ Video = "distro/intro.avi", FadeIn = 0.5, FadeOut = 0.5, Sound = "screen_transition" },
}
