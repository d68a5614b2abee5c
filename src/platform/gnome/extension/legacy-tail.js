
class ZorvekWindowsExtension {
  enable() {
    this._service = new ZorvekWindowsService();
    this._service.start();
  }

  disable() {
    this._service.stop();
    this._service = null;
  }
}

function init() {
  return new ZorvekWindowsExtension();
}
