// Start-up wiring lives here.
