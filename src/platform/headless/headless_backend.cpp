// The scripted back end used by tests.
