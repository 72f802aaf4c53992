// The Qt 6 back end.
